#include "tests/support/NestingBound.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

std::string nestedPlistValue(int levels) {
    std::string opening;
    std::string closing;
    for (int level = 1; level <= levels; ++level) {
        const std::string number = std::to_string(level);
        if (level % 2 == 1) {
            opening += "<dict><key>leaf</key><integer>" + number + "</integer>";
            if (level < levels)
                opening += "<key>next</key>";
            closing.insert(0, "</dict>");
        } else {
            opening += "<array><string>level " + number + "</string>";
            closing.insert(0, "</array>");
        }
    }
    return opening + closing;
}

std::string nestedPlistDocument(int levels) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" +
           nestedPlistValue(levels) + "\n</plist>\n";
}

namespace {

void* runWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return nullptr;
}

}  // namespace

void runOnStackOf(std::size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_t thread;
    if (pthread_attr_setstacksize(&attributes, bytes) != 0 ||
        pthread_create(&thread, &attributes, runWork, const_cast<std::function<void()>*>(&work)) != 0) {
        std::fprintf(stderr, "runOnStackOf: no thread with a stack of %zu bytes\n", bytes);
        std::abort();
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

}  // namespace testing_support
