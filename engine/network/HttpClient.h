// The engine's HTTP client: each request runs on a worker thread through libcurl, and its
// response is handed to the request's call-back on the main thread, in a later frame.
#pragma once

namespace engine {

class HttpRequest;

class HttpClient {
public:
    static HttpClient* getInstance();

    // Starts the request at once on a worker of its own, not behind other requests. The client
    // retains the request until its call-back has run. Call on the main thread.
    void sendImmediate(HttpRequest* request);

private:
    HttpClient() = default;
};

}  // namespace engine
