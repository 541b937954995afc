// The HTTP client in a browser: the page's fetch() does the transfer, with the desktop client's
// rules (http and https only, a deadline for the whole request, a read time-out between chunks,
// a body limit that ends the transfer) and the same results: any status that came back is a
// completed transfer, and what was read of a failed answer is dropped.
#include "engine/io/HttpClient.h"

#include "engine/core/Director.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace engine {
namespace {

// Runs in the page. Calls engine_http_done(id, completed, status, body, length, error) exactly
// once; the status is the one that came back, also when the transfer failed after it.
// Headers arrive within the connect time-out, each chunk within the read time-out, the whole
// answer within the deadline; a body past the limit (announced or counted) aborts the transfer.
EM_JS(void, engine_http_start,
      (int id, const char* url, const char* headers, int connectS, int readS, int deadlineS, double maxBytes), {
    const target = UTF8ToString(url);
    const lines = UTF8ToString(headers).split("\n").filter((l) => l.indexOf(":") > 0);
    const controller = new AbortController();
    let why = "";
    let timer = 0;
    let done = false;
    let status = 0;
    const finish = (completed, bytes, error) => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        clearTimeout(deadline);
        const body = bytes && bytes.length ? _malloc(bytes.length) : 0;
        if (body) HEAPU8.set(bytes, body);
        const text = error ? allocateUTF8(error) : 0;
        _engine_http_done(id, completed ? 1 : 0, status, body, body ? bytes.length : 0, text);
    };
    const fail = (reason) => { why = why || reason; controller.abort(); };
    const wait = (seconds, reason) => {
        clearTimeout(timer);
        timer = setTimeout(() => fail(reason), seconds * 1000);
    };
    const deadline = setTimeout(() => fail("Operation timed out after " + deadlineS * 1000 +
                                           " milliseconds"), deadlineS * 1000);
    wait(connectS, "Connection timed out after " + connectS * 1000 + " milliseconds");
    const init = { signal: controller.signal, redirect: "follow", cache: "no-store", headers: {} };
    for (const line of lines) {
        const at = line.indexOf(":");
        init.headers[line.slice(0, at).trim()] = line.slice(at + 1).trim();
    }
    const tooLarge = "the answer is larger than " + maxBytes + " bytes";
    (async () => {
        const response = await fetch(target, init);
        status = response.status;
        const length = Number(response.headers.get("content-length"));
        if (length > maxBytes) {
            fail(tooLarge);
            throw new Error(tooLarge);
        }
        const reader = response.body ? response.body.getReader() : null;
        const chunks = [];
        let total = 0;
        for (;;) {
            wait(readS, "Operation too slow: no byte for " + readS + " seconds");
            const part = reader ? await reader.read() : { done: true };
            if (part.done) break;
            total += part.value.length;
            if (total > maxBytes) {
                fail(tooLarge);
                throw new Error(tooLarge);
            }
            chunks.push(part.value);
        }
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const c of chunks) { bytes.set(c, at); at += c.length; }
        finish(true, bytes, "");
    })().catch((e) => finish(false, null, why || ("Could not fetch " + target + ": " + (e && e.message ? e.message : e))));
});

struct Pending {
    HttpRequest request;
    std::size_t maxBodyBytes;
};

std::map<int, Pending>& pending() {
    static std::map<int, Pending> requests;
    return requests;
}

bool isHttp(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void deliver(HttpRequest::Callback callback, HttpResponse response) {
    if (!callback) {
        return;
    }
    auto shared = std::make_shared<HttpResponse>(std::move(response));
    auto call = std::make_shared<HttpRequest::Callback>(std::move(callback));
    // As on the desktop: the answer reaches the game at the next frame, never inside send().
    Director::getInstance()->post([call, shared] { (*call)(*shared); });
}

} // namespace

struct HttpClient::Impl {
    int nextId = 1;
};

HttpClient* HttpClient::getInstance() {
    static HttpClient* client = new HttpClient;
    return client;
}

HttpClient::HttpClient() : impl_(new Impl) {}

void HttpClient::send(HttpRequest request) {
    (void)Director::getInstance();
    if (!isHttp(request.url)) {
        HttpResponse response;
        response.tag = request.tag;
        response.errorBuffer = "Protocol not supported or disabled: " + request.url;
        deliver(std::move(request.onResponse), std::move(response));
        return;
    }
    std::string headers;
    for (const std::string& line : request.headers) {
        headers += line + "\n";
    }
    const int id = impl_->nextId++;
    const std::string url = request.url;
    const std::size_t maxBodyBytes = limits_.maxBodyBytes;
    pending().emplace(id, Pending{std::move(request), maxBodyBytes});
    engine_http_start(id, url.c_str(), headers.c_str(), limits_.connectTimeout, limits_.readTimeout,
                       limits_.deadline, static_cast<double>(maxBodyBytes));
}

} // namespace engine

// Called by the page once per request; frees what it was handed.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_http_done(int id, int completed, int status, char* body, int length,
                                                       char* error) {
    using namespace engine;
    auto it = pending().find(id);
    if (it != pending().end()) {
        Pending p = std::move(it->second);
        pending().erase(it);
        HttpResponse response;
        response.tag = p.request.tag;
        response.responseCode = status;
        response.succeeded = completed != 0 && status != 0;
        if (response.succeeded && body != nullptr && static_cast<std::size_t>(length) <= p.maxBodyBytes) {
            response.data.assign(body, body + length);
        } else if (!response.succeeded) {
            response.errorBuffer = error != nullptr ? error : "the request failed";
        }
        deliver(std::move(p.request.onResponse), std::move(response));
    }
    std::free(body);
    std::free(error);
}
