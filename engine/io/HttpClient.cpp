#include "engine/io/HttpClient.h"

#include "engine/core/Director.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {
namespace {

struct Job {
    HttpRequest request;
    int connectTimeout;
    int readTimeout;
};

size_t appendBody(char* bytes, size_t size, size_t count, void* userData) {
    auto* body = static_cast<std::vector<char>*>(userData);
    body->insert(body->end(), bytes, bytes + size * count);
    return size * count;
}

curl_slist* headerList(const std::vector<std::string>& headers) {
    curl_slist* list = nullptr;
    for (const std::string& line : headers) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown == nullptr) {
            break;
        }
        list = grown;
    }
    return list;
}

HttpResponse perform(const Job& job) {
    HttpResponse response;
    response.tag = job.request.tag;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        response.errorBuffer = "curl_easy_init failed";
        return response;
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = headerList(job.request.headers);

    curl_easy_setopt(curl, CURLOPT_URL, job.request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A URL from a setting must not reach file://, ftp:// and the like, nor be redirected there.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectTimeout));
    // Read time-out: abort when less than one byte a second arrives for that long.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.readTimeout));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.data);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.responseCode);
    response.succeeded = code == CURLE_OK && response.responseCode != 0;
    if (!response.succeeded) {
        response.errorBuffer = error[0] != '\0' ? error : curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

} // namespace

struct HttpClient::Impl {
    std::atomic<int> connectTimeout{kDefaultConnectTimeout};
    std::atomic<int> readTimeout{kDefaultReadTimeout};
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    bool started = false;

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return !queue.empty(); });
                job = std::move(queue.front());
                queue.pop_front();
            }
            auto response = std::make_shared<HttpResponse>(perform(job));
            auto callback = std::make_shared<HttpRequest::Callback>(std::move(job.request.onResponse));
            if (*callback) {
                Director::getInstance()->post([callback, response] { (*callback)(*response); });
            }
        }
    }
};

HttpClient* HttpClient::getInstance() {
    // Never destroyed: its worker may still be in a transfer at exit.
    static HttpClient* client = new HttpClient;
    return client;
}

HttpClient::HttpClient() : impl_(new Impl) {
    // Not thread-safe in libcurl, so it happens here, before the worker exists.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

void HttpClient::setTimeoutForConnect(int seconds) {
    impl_->connectTimeout = seconds;
}
int HttpClient::getTimeoutForConnect() const {
    return impl_->connectTimeout;
}
void HttpClient::setTimeoutForRead(int seconds) {
    impl_->readTimeout = seconds;
}
int HttpClient::getTimeoutForRead() const {
    return impl_->readTimeout;
}

void HttpClient::send(HttpRequest request) {
    // The worker posts the answer to the director: make sure it exists before the worker
    // runs, so the worker never races the engine thread to create it.
    (void)Director::getInstance();
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->queue.push_back(Job{std::move(request), impl_->connectTimeout, impl_->readTimeout});
    if (!impl_->started) {
        impl_->started = true;
        Impl* impl = impl_;
        std::thread([impl] { impl->run(); }).detach();
    }
    impl_->wake.notify_one();
}

} // namespace engine
