// One HTTP request of the engine's client: its address, kind, limits and the call-back that
// receives its response on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/CurlTransfer.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET };
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    // Not autoreleased: the maker holds the one reference and releases it after sending.
    HttpRequest() = default;

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    // What the request sends with it; a GET sends nothing.
    const std::vector<char>& getRequestData() const { return data_; }
    std::size_t getRequestDataSize() const { return data_.size(); }
    void setResponseCallback(ResponseCallback callback) { callback_ = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return callback_; }
    void setLimits(const TransferLimits& limits) { limits_ = limits; }
    const TransferLimits& getLimits() const { return limits_; }

private:
    Type type_ = Type::GET;
    std::string url_;
    std::vector<char> data_;
    ResponseCallback callback_;
    TransferLimits limits_;
};

}  // namespace engine
