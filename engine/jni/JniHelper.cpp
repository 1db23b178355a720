/*
 * Connects C++ to Java through JNI. One process-wide VM pointer, stored by JNI_OnLoad or by the
 * embedded start, must be set before getEnv can give a thread its environment. The conversions
 * copy between Java objects and C++ containers, release their temporary local references as they
 * go, and pass failures through clearException, because most JNI calls are not allowed while an
 * exception is pending. JniArguments gathers the converted values of one call and releases their
 * references when it is destroyed.
 */
#include "engine/jni/JniHelper.h"

#include <atomic>
#include <memory>

#include "engine/base/Log.h"
#include "engine/jni/Utf16.h"

namespace engine {

namespace {

// Atomic because threads may load it in getEnv, or while they end, as another thread stores it.
std::atomic<JavaVM*> javaVM{nullptr};

// Detaches a thread that getEnv attached, when that thread ends.
struct AttachedThread {
    // Set only after getEnv's own attach, so threads that were attached by other means are not
    // detached here.
    bool attached = false;
    ~AttachedThread() {
        JavaVM* vm = javaVM.load();
        if (attached && vm)
            vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    javaVM.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return javaVM.load();
}

// The options count only when a VM is really created; one that is already stored or running is
// adopted without looking at them.
bool JniHelper::createEmbeddedJavaVM(const std::vector<std::string>& options) {
    if (getJavaVM())
        return true;
#if defined(__ANDROID__)
    // On a device the app's Java side owns the VM and hands it over through JNI_OnLoad.
    (void)options;
    log("JNI: no embedded Java VM on a device");
    return false;
#else
    JavaVM* existing = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) {
        setJavaVM(existing);
        return true;
    }

    std::vector<JavaVMOption> vmOptions(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        // The option struct wants a non-const pointer. It borrows the text from `options`, which
        // outlives the creation call.
        vmOptions[i].optionString = const_cast<char*>(options[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = static_cast<jint>(vmOptions.size());
    arguments.options = vmOptions.data();
    // An unknown option makes the start fail instead of being dropped silently.
    arguments.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // Success also attaches the calling thread as the VM's main thread; attachedThread stays
    // unmarked, so that thread is not detached by its destructor.
    const jint status = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &arguments);
    if (status != JNI_OK) {
        log("JNI: the Java VM could not be started (%d)", static_cast<int>(status));
        return false;
    }
    setJavaVM(vm);
    return true;
#endif
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    if (!vm)
        return nullptr;
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK)
        return env;
    // GetEnv only looks and never attaches. Detached is the one failure that attaching can cure;
    // any other, such as an unsupported version, ends in null.
    if (status != JNI_EDETACHED) {
        log("JNI: no environment for this thread (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("JNI: this thread could not be attached to the Java VM");
        return nullptr;
    }
    attachedThread.attached = true;
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const std::string& className, const char* methodName,
                                    const char* signature) {
    // Reset first, so that after a false answer no field holds a value from an earlier lookup.
    info = JniMethodInfo{};
    JNIEnv* env = getEnv();
    if (!env) {
        log("JNI: no Java VM for %s.%s", className.c_str(), methodName);
        return false;
    }
    jclass classID = env->FindClass(className.c_str());
    // clearException stands first so that it runs even when the class is null; otherwise the
    // lookup's exception would stay pending.
    if (clearException(env) || !classID) {
        log("JNI: class %s not found", className.c_str());
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (clearException(env) || !methodID) {
        log("JNI: static method %s.%s%s not found", className.c_str(), methodName, signature);
        // `info` is still empty on this path, so the caller could not delete the class reference.
        env->DeleteLocalRef(classID);
        return false;
    }
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    jthrowable exception = env->ExceptionOccurred();
    // Cleared before the lookups below, which may not run with an exception pending. The local
    // reference keeps the exception object usable for its text.
    env->ExceptionClear();
    std::string description = "(unknown)";
    if (exception) {
        jclass throwableClass = env->FindClass("java/lang/Throwable");
        if (!env->ExceptionCheck() && throwableClass) {
            jmethodID toStringMethod = env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
            if (!env->ExceptionCheck() && toStringMethod) {
                auto text = static_cast<jstring>(env->CallObjectMethod(exception, toStringMethod));
                // toString is Java code and can throw too; the description then stays "(unknown)".
                if (!env->ExceptionCheck() && text) {
                    description = toString(env, text);
                }
                if (text)
                    env->DeleteLocalRef(text);
            }
        }
        // Drops whatever the description steps threw. It is a direct clear, since calling this
        // function again could repeat the same failure.
        env->ExceptionClear();
        if (throwableClass)
            env->DeleteLocalRef(throwableClass);
        env->DeleteLocalRef(exception);
    }
    log("JNI: Java exception cleared: %s", description.c_str());
    return true;
}

bool JniHelper::hasStringClass(JNIEnv* env) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (clearException(env) || !stringClass)
        return false;
    env->DeleteLocalRef(stringClass);
    return true;
}

jstring JniHelper::newString(JNIEnv* env, const char* utf8) {
    // Checked here because building a string_view from a null pointer is undefined.
    if (!utf8)
        return nullptr;
    return newString(env, std::string_view(utf8));
}

jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
    // NewStringUTF would expect modified UTF-8, which differs for characters above U+FFFF. In
    // UTF-16, U+1F600 is the two units D83D DE00, so the length passed is 2.
    const std::u16string utf16 = Utf16::fromUtf8(utf8);
    jstring text =
        env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (clearException(env))
        return nullptr;
    return text;
}

std::string JniHelper::toString(JNIEnv* env, jstring text) {
    if (!text)
        return {};
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    // The characters need not end in a zero, so the view carries the length, counted in UTF-16
    // units. The result owns its bytes, which allows the release that follows.
    std::string utf8 = Utf16::toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), length));
    env->ReleaseStringChars(text, chars);
    return utf8;
}

jobjectArray JniHelper::newStringArray(JNIEnv* env, const std::vector<std::string>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (clearException(env) || !stringClass)
        return nullptr;
    // Slots start as null, and a text that cannot be converted leaves its slot null.
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (clearException(env) || !array)
        return nullptr;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        jstring text = newString(env, std::string_view(texts[i]));
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        clearException(env);
        // Deleted on each round, so 500 texts need one text reference at a time instead of 500;
        // local references are a limited resource.
        if (text)
            env->DeleteLocalRef(text);
    }
    return array;
}

std::vector<std::string> JniHelper::toStringVector(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> texts;
    if (!array)
        return texts;
    const jsize length = env->GetArrayLength(array);
    texts.reserve(static_cast<std::size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        auto text = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        // A failed read ends the loop, and the texts gathered so far are returned.
        if (clearException(env))
            break;
        // A null element becomes an empty text, so indexes still match the Java array.
        texts.push_back(toString(env, text));
        if (text)
            env->DeleteLocalRef(text);
    }
    return texts;
}

std::vector<int> JniHelper::toIntVector(JNIEnv* env, jintArray array) {
    if (!array)
        return {};
    std::vector<jint> values(static_cast<std::size_t>(env->GetArrayLength(array)));
    // The region call copies into our buffer, so no array elements have to be released afterwards.
    env->GetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    if (clearException(env))
        return {};
    return std::vector<int>(values.begin(), values.end());
}

std::vector<bool> JniHelper::toBoolVector(JNIEnv* env, jbooleanArray array) {
    if (!array)
        return {};
    // std::vector<bool> is packed and has no array to copy into, so the flags arrive as jboolean
    // first and are converted one by one.
    std::vector<jboolean> values(static_cast<std::size_t>(env->GetArrayLength(array)));
    env->GetBooleanArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    if (clearException(env))
        return {};
    std::vector<bool> flags;
    flags.reserve(values.size());
    for (jboolean value : values)
        flags.push_back(value != JNI_FALSE);
    return flags;
}

std::vector<uint8_t> JniHelper::toByteVector(JNIEnv* env, jbyteArray array) {
    if (!array)
        return {};
    std::vector<uint8_t> bytes(static_cast<std::size_t>(env->GetArrayLength(array)));
    // jbyte is signed, but the bits are kept: a Java -1 arrives as 255.
    env->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()),
                            reinterpret_cast<jbyte*>(bytes.data()));
    if (clearException(env))
        return {};
    return bytes;
}

std::vector<std::vector<uint8_t>> JniHelper::toByteArrayVector(JNIEnv* env, jobjectArray arrays) {
    std::vector<std::vector<uint8_t>> result;
    if (!arrays)
        return result;
    const jsize length = env->GetArrayLength(arrays);
    result.reserve(static_cast<std::size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        auto bytes = static_cast<jbyteArray>(env->GetObjectArrayElement(arrays, i));
        if (clearException(env))
            break;
        // A null inner array gives an empty entry rather than being skipped, which keeps the
        // positions.
        result.push_back(toByteVector(env, bytes));
        if (bytes)
            env->DeleteLocalRef(bytes);
    }
    return result;
}

// Runs after the Java call has returned, so the arguments stay referenced throughout it.
JniArguments::~JniArguments() {
    for (jobject object : localReferences_)
        env_->DeleteLocalRef(object);
}

// A null object is still pushed, or later arguments would move up one place; only real references
// are recorded for deletion.
void JniArguments::addObject(jobject object) {
    jvalue value{};
    value.l = object;
    values_.push_back(value);
    if (object)
        localReferences_.push_back(object);
}

// The text overloads use env_, so bind must come before them.
void JniArguments::add(const char* text) {
    addObject(JniHelper::newString(env_, text));
}

void JniArguments::add(const std::string& text) {
    addObject(JniHelper::newString(env_, std::string_view(text)));
}

void JniArguments::add(const std::vector<std::string>& texts) {
    addObject(JniHelper::newStringArray(env_, texts));
}

void JniArguments::add(bool flag) {
    jvalue value{};
    value.z = flag ? JNI_TRUE : JNI_FALSE;
    values_.push_back(value);
}

// Java reads the union member that the signature names, so this one fits an "I" parameter.
void JniArguments::add(int number) {
    jvalue value{};
    value.i = static_cast<jint>(number);
    values_.push_back(value);
}

void JniArguments::add(float number) {
    jvalue value{};
    // Stays a float: values passed in a jvalue array are not widened to double as variadic
    // arguments are.
    value.f = static_cast<jfloat>(number);
    values_.push_back(value);
}

}  // namespace engine

// On a device the app's Java side loads the game library, which hands the JavaVM over here.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniHelper::setJavaVM(vm);
    // Tells the VM which JNI version the library needs, the same one getEnv asks for; an
    // unsupported version would make loading fail.
    return JNI_VERSION_1_6;
}
