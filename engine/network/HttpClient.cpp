/*
 * Sends a request on a background worker and brings the answer back to the main thread. The retain
 * taken before the worker starts keeps the request alive until its call-back has run there, so the
 * sender may release its own reference right after sending.
 */
#include "engine/network/HttpClient.h"

#include "engine/base/Scheduler.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Director.h"

namespace engine {

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request)
        return;
    // Reference counts belong to the main thread: the worker sees plain copies only.
    request->retain();
    runTransferInBackground([this, request, url = request->getUrl(), limits = request->getLimits()] {
        TransferResult result = performGet(url, limits, nullptr, {});
        Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [this, request, result = std::move(result)]() mutable {
                auto* response = new HttpResponse(request, std::move(result));
                // A copy, so that a call-back that sets a new one on the request does not destroy
                // the function still running.
                const HttpRequest::ResponseCallback callback = request->getResponseCallback();
                if (callback)
                    callback(this, response);
                response->release();
                request->release();
            });
    });
}

}  // namespace engine
