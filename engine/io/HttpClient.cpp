#include "engine/io/HttpClient.h"

#include "engine/core/Director.h"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <list>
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
    int deadline;
    std::size_t maxBodyBytes;
};

// One request in flight: curl holds pointers into it, so it never moves.
struct Transfer {
    Job job;
    HttpResponse response;
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    explicit Transfer(Job j) : job(std::move(j)) { response.tag = job.request.tag; }
    ~Transfer() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
};

size_t appendBody(char* bytes, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    std::vector<char>& body = transfer->response.data;
    const size_t n = size * count;
    if (n > transfer->job.maxBodyBytes - body.size()) {
        // Anything but n ends the transfer with a write error.
        transfer->tooLarge = true;
        return 0;
    }
    body.insert(body.end(), bytes, bytes + n);
    return n;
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

// False when curl cannot take the request at all.
bool prepare(Transfer& t) {
    t.curl = curl_easy_init();
    if (t.curl == nullptr) {
        t.response.errorBuffer = "curl_easy_init failed";
        return false;
    }
    CURL* curl = t.curl;
    t.headers = headerList(t.job.request.headers);
    curl_easy_setopt(curl, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(curl, CURLOPT_URL, t.job.request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A URL from a setting must not reach file://, ftp:// and the like, nor be redirected there.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(t.job.connectTimeout));
    // Read time-out: abort when less than one byte a second arrives for that long.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(t.job.readTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(t.job.deadline));
    // An announced length past the limit fails before a byte of the body is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.job.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    return true;
}

void finish(Transfer& t, CURLcode code) {
    HttpResponse& response = t.response;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &response.responseCode);
    response.succeeded = code == CURLE_OK && response.responseCode != 0;
    if (response.succeeded) {
        return;
    }
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.errorBuffer = "the answer is larger than " + std::to_string(t.job.maxBodyBytes) + " bytes";
    } else {
        response.errorBuffer = t.error[0] != '\0' ? t.error : curl_easy_strerror(code);
    }
    // What was read of a failed answer is no answer.
    response.data.clear();
    response.data.shrink_to_fit();
}

void deliver(Transfer& t) {
    auto callback = std::make_shared<HttpRequest::Callback>(std::move(t.job.request.onResponse));
    if (*callback) {
        auto response = std::make_shared<HttpResponse>(std::move(t.response));
        Director::getInstance()->post([callback, response] { (*callback)(*response); });
    }
}

} // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    bool started = false;
    CURLM* multi = nullptr;

    // Takes the waiting jobs; blocks while there is nothing to do at all.
    std::deque<Job> takeJobs(bool idle) {
        std::unique_lock<std::mutex> lock(mutex);
        if (idle) {
            wake.wait(lock, [this] { return !queue.empty(); });
        }
        std::deque<Job> jobs;
        jobs.swap(queue);
        return jobs;
    }

    void start(std::list<std::unique_ptr<Transfer>>& active, Job job) {
        auto t = std::make_unique<Transfer>(std::move(job));
        if (!prepare(*t) || curl_multi_add_handle(multi, t->curl) != CURLM_OK) {
            if (t->response.errorBuffer.empty()) {
                t->response.errorBuffer = "the request could not be started";
            }
            deliver(*t);
            return;
        }
        active.push_back(std::move(t));
    }

    void collectFinished(std::list<std::unique_ptr<Transfer>>& active) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            Transfer* done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            for (auto it = active.begin(); it != active.end(); ++it) {
                if (it->get() == done) {
                    finish(**it, code);
                    deliver(**it);
                    active.erase(it);
                    break;
                }
            }
        }
    }

    void run() {
        std::list<std::unique_ptr<Transfer>> active;
        for (;;) {
            // Nothing that fails here may leave the thread: the process would end with it.
            try {
                for (Job& job : takeJobs(active.empty())) {
                    start(active, std::move(job));
                }
                int running = 0;
                curl_multi_perform(multi, &running);
                collectFinished(active);
                if (!active.empty()) {
                    // Returns at socket activity, a time-out's turn, or a wake-up from send().
                    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
                }
            } catch (...) {
                for (auto& t : active) {
                    curl_multi_remove_handle(multi, t->curl);
                    t->response = HttpResponse{};
                    t->response.tag = t->job.request.tag;
                    t->response.errorBuffer = "the request failed inside the client";
                    try {
                        deliver(*t);
                    } catch (...) {
                    }
                }
                active.clear();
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
    impl_->multi = curl_multi_init();
}

void HttpClient::send(HttpRequest request) {
    // The worker posts the answer to the director: make sure it exists before the worker
    // runs, so the worker never races the engine thread to create it.
    (void)Director::getInstance();
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->queue.push_back(Job{std::move(request), limits_.connectTimeout, limits_.readTimeout,
                               limits_.deadline, limits_.maxBodyBytes});
    if (!impl_->started) {
        impl_->started = true;
        Impl* impl = impl_;
        std::thread([impl] { impl->run(); }).detach();
    }
    impl_->wake.notify_one();
    // A worker waiting on its transfers takes the new one at once.
    curl_multi_wakeup(impl_->multi);
}

} // namespace engine
