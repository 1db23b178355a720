// The answer to one HTTP request: whether it succeeded (a 2xx status after a whole transfer),
// its status code, its body and, on failure, what went wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

namespace engine {

class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, TransferResult result)
        : request_(request), result_(std::move(result)) {}

    HttpRequest* getHttpRequest() const { return request_.get(); }
    bool isSucceed() const { return result_.succeeded; }
    long getResponseCode() const { return result_.statusCode; }
    // Empty unless the request succeeded.
    const std::vector<uint8_t>& getResponseData() const { return result_.body; }
    const std::string& getErrorBuffer() const { return result_.error; }

private:
    RefPtr<HttpRequest> request_;
    TransferResult result_;
};

}  // namespace engine
