/*
 * Builds the state line from the director's scene stack and an optional writer kept in one static
 * slot. describe names each scene through screenName and className, then puts the writer's members
 * inside the same braces. That text goes in unchecked, so a writer has to answer well-formed
 * members.
 */
#include "platform/desktop/PlayStateReport.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace desktop {

namespace {

PlayStateReport::Writer& installedWriter() {
    // Built on first use, so a writer can be set even during static initialisation.
    static PlayStateReport::Writer writer;
    return writer;
}

}  // namespace

void PlayStateReport::setPlayStateWriter(Writer writer) {
    installedWriter() = std::move(writer);
}

std::string PlayStateReport::className(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle answers malloc memory, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // "engine::Scene" becomes "Scene".
    if (const auto colons = name.rfind("::"); colons != std::string::npos)
        name.erase(0, colons + 2);
    return name;
}

// A screen is a layer wrapped in a plain scene: name it after that layer.
std::string PlayStateReport::screenName(const engine::Scene& scene) {
    // typeid compares the exact dynamic type, so a subclass of Scene keeps its own name even with
    // children.
    if (typeid(scene) == typeid(engine::Scene) && !scene.getChildren().empty()) {
        const engine::Node& layer = *scene.getChildren().front();
        return className(typeid(layer));
    }
    return className(typeid(scene));
}

std::string PlayStateReport::quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string PlayStateReport::describe() {
    std::string json = "{\"scenes\": [";
    bool first = true;
    for (const auto& scene : engine::Director::getInstance()->getSceneStack()) {
        if (!first)
            json += ", ";
        first = false;
        json += quoted(screenName(*scene));
    }
    json += "]";
    // An empty std::function tests false, which leaves just the scenes.
    if (const Writer& writer = installedWriter()) {
        const std::string playState = writer();
        if (!playState.empty())
            json += ", " + playState;
    }
    return json + "}";
}

}  // namespace desktop
