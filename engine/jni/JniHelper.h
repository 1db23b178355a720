// The engine's door to the app's Java side: the JavaVM (handed over by JNI_OnLoad on a device,
// or one embedded JVM on the desktop and in tests), the calling thread's environment, static
// method calls looked up anew on every call, and texts converted through UTF-16.
#pragma once

#include <jni.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One static method found for one call. `classID` is a local reference the caller deletes.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniArguments;

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // Starts the one embedded JVM of the process with these options ("-Djava.class.path=...",
    // "-Xcheck:jni", ...), or adopts the one already running. A JVM cannot be made twice.
    static bool createEmbeddedJavaVM(const std::vector<std::string>& options);

    // The calling thread's environment, attaching the thread when it is not attached yet (it is
    // detached again when the thread ends). Null when there is no JavaVM.
    static JNIEnv* getEnv();

    // Finds the class by its path ("org/example/Bridge") and the static method by name and JNI
    // signature. When either is missing the pending exception is cleared and false answered.
    static bool getStaticMethodInfo(JniMethodInfo& info, const std::string& className, const char* methodName,
                                    const char* signature);

    // Clears a pending Java exception, logging it; answers whether there was one.
    static bool clearException(JNIEnv* env);

    // Whether java/lang/String can be found (the string arrays need it).
    static bool hasStringClass(JNIEnv* env);

    // Texts: a null pointer gives a null Java string, a null Java string the empty text.
    static jstring newString(JNIEnv* env, const char* utf8);
    static jstring newString(JNIEnv* env, std::string_view utf8);
    static std::string toString(JNIEnv* env, jstring text);
    static jobjectArray newStringArray(JNIEnv* env, const std::vector<std::string>& texts);
    static std::vector<std::string> toStringVector(JNIEnv* env, jobjectArray array);

    // Copies of Java arrays; a null array gives an empty vector.
    static std::vector<int> toIntVector(JNIEnv* env, jintArray array);
    static std::vector<bool> toBoolVector(JNIEnv* env, jbooleanArray array);
    static std::vector<uint8_t> toByteVector(JNIEnv* env, jbyteArray array);
    static std::vector<std::vector<uint8_t>> toByteArrayVector(JNIEnv* env, jobjectArray arrays);

    // Calls a static method with the arguments converted in order (texts, string vectors,
    // bool, int, float). Every local reference made is deleted. Empty or false when the method is
    // missing; a Java exception thrown by the method is logged and cleared.
    template <class... Args>
    static bool callStaticVoidMethod(const std::string& className, const char* methodName,
                                     const char* signature, const Args&... args);
    template <class... Args>
    static std::optional<bool> callStaticBooleanMethod(const std::string& className, const char* methodName,
                                                       const char* signature, const Args&... args);
    template <class... Args>
    static std::optional<int> callStaticIntMethod(const std::string& className, const char* methodName,
                                                  const char* signature, const Args&... args);
    template <class... Args>
    static std::optional<float> callStaticFloatMethod(const std::string& className, const char* methodName,
                                                      const char* signature, const Args&... args);
    template <class... Args>
    static std::optional<std::string> callStaticStringMethod(const std::string& className,
                                                             const char* methodName, const char* signature,
                                                             const Args&... args);
    template <class... Args>
    static std::optional<std::vector<std::string>> callStaticStringArrayMethod(const std::string& className,
                                                                               const char* methodName,
                                                                               const char* signature,
                                                                               const Args&... args);

    // Calls a static void method that getStaticMethodInfo found, with the arguments converted in
    // order; their local references are deleted, the class's stays with the caller.
    template <class... Args>
    static void callStaticVoidMethod(const JniMethodInfo& info, const Args&... args);

private:
    // Finds the method, converts the arguments and runs `call` on them; the local references of
    // the class and the arguments are deleted afterwards. Empty when the method is missing.
    template <class Call, class... Args>
    static auto invoke(const std::string& className, const char* methodName, const char* signature, Call call,
                       const Args&... args)
        -> std::optional<decltype(call(nullptr, nullptr, nullptr, nullptr))>;
};

// The jvalue array of one call, owning the local references its texts and arrays made.
class JniArguments {
public:
    JniArguments() = default;
    JniArguments(const JniArguments&) = delete;
    JniArguments& operator=(const JniArguments&) = delete;
    ~JniArguments();

    void bind(JNIEnv* env) { env_ = env; }
    void add(const char* text);
    void add(const std::string& text);
    void add(const std::vector<std::string>& texts);
    void add(bool value);
    void add(int value);
    void add(float value);

    const jvalue* data() const { return values_.data(); }

private:
    void addObject(jobject object);

    JNIEnv* env_ = nullptr;
    std::vector<jvalue> values_;
    std::vector<jobject> localReferences_;
};

template <class Call, class... Args>
auto JniHelper::invoke(const std::string& className, const char* methodName, const char* signature, Call call,
                       const Args&... args)
    -> std::optional<decltype(call(nullptr, nullptr, nullptr, nullptr))> {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature))
        return std::nullopt;
    auto answer = [&] {
        JniArguments arguments;
        arguments.bind(info.env);
        (arguments.add(args), ...);
        return call(info.env, info.classID, info.methodID, arguments.data());
    }();
    info.env->DeleteLocalRef(info.classID);
    return answer;
}

template <class... Args>
bool JniHelper::callStaticVoidMethod(const std::string& className, const char* methodName,
                                     const char* signature, const Args&... args) {
    auto call = [](JNIEnv* env, jclass classID, jmethodID methodID, const jvalue* values) {
        env->CallStaticVoidMethodA(classID, methodID, values);
        clearException(env);
        return true;
    };
    return invoke(className, methodName, signature, call, args...).has_value();
}

template <class... Args>
void JniHelper::callStaticVoidMethod(const JniMethodInfo& info, const Args&... args) {
    JniArguments arguments;
    arguments.bind(info.env);
    (arguments.add(args), ...);
    info.env->CallStaticVoidMethodA(info.classID, info.methodID, arguments.data());
    clearException(info.env);
}

template <class... Args>
std::optional<bool> JniHelper::callStaticBooleanMethod(const std::string& className, const char* methodName,
                                                       const char* signature, const Args&... args) {
    auto call = [](JNIEnv* env, jclass classID, jmethodID methodID, const jvalue* values) {
        const jboolean answer = env->CallStaticBooleanMethodA(classID, methodID, values);
        return !clearException(env) && answer != JNI_FALSE;
    };
    return invoke(className, methodName, signature, call, args...);
}

template <class... Args>
std::optional<int> JniHelper::callStaticIntMethod(const std::string& className, const char* methodName,
                                                  const char* signature, const Args&... args) {
    auto call = [](JNIEnv* env, jclass classID, jmethodID methodID, const jvalue* values) {
        const jint answer = env->CallStaticIntMethodA(classID, methodID, values);
        return clearException(env) ? 0 : static_cast<int>(answer);
    };
    return invoke(className, methodName, signature, call, args...);
}

template <class... Args>
std::optional<float> JniHelper::callStaticFloatMethod(const std::string& className, const char* methodName,
                                                      const char* signature, const Args&... args) {
    auto call = [](JNIEnv* env, jclass classID, jmethodID methodID, const jvalue* values) {
        const jfloat answer = env->CallStaticFloatMethodA(classID, methodID, values);
        return clearException(env) ? 0.0f : static_cast<float>(answer);
    };
    return invoke(className, methodName, signature, call, args...);
}

template <class... Args>
std::optional<std::string> JniHelper::callStaticStringMethod(const std::string& className,
                                                             const char* methodName, const char* signature,
                                                             const Args&... args) {
    auto call = [](JNIEnv* env, jclass classID, jmethodID methodID, const jvalue* values) {
        auto answer = static_cast<jstring>(env->CallStaticObjectMethodA(classID, methodID, values));
        clearException(env);
        std::string text = toString(env, answer);
        if (answer)
            env->DeleteLocalRef(answer);
        return text;
    };
    return invoke(className, methodName, signature, call, args...);
}

template <class... Args>
std::optional<std::vector<std::string>> JniHelper::callStaticStringArrayMethod(const std::string& className,
                                                                               const char* methodName,
                                                                               const char* signature,
                                                                               const Args&... args) {
    auto call = [](JNIEnv* env, jclass classID, jmethodID methodID, const jvalue* values) {
        auto answer = static_cast<jobjectArray>(env->CallStaticObjectMethodA(classID, methodID, values));
        clearException(env);
        std::vector<std::string> texts = toStringVector(env, answer);
        if (answer)
            env->DeleteLocalRef(answer);
        return texts;
    };
    return invoke(className, methodName, signature, call, args...);
}

}  // namespace engine
