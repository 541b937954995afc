#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    // The transfer completed and a status line came back; the status itself is in responseCode.
    bool succeeded = false;
    long responseCode = 0;
    std::vector<char> data; // never more than the request's body limit
    std::string errorBuffer; // why it failed, when it did
    std::string tag;
};

struct HttpRequest {
    enum class Type { GET };
    using Callback = std::function<void(const HttpResponse&)>;

    Type type = Type::GET;
    std::string url;                  // http:// or https:// only
    std::vector<std::string> headers; // "Name: value" lines
    std::string tag;
    Callback onResponse; // runs on the engine thread
};

// One shared client: a worker thread runs every request at once (a slow one
// holds back no other) and posts each answer to the director, so callbacks run
// on the engine thread at the next frame. The limits in force when send() is
// called apply to that request.
class HttpClient {
public:
    static constexpr int kDefaultConnectTimeout = 30;
    // Finite, so a server that accepts and never answers ends as a failure.
    static constexpr int kDefaultReadTimeout = 30;
    // The whole request, connect included: a server that drips a byte now and
    // then still ends here, however long it could keep the read time-out at bay.
    static constexpr int kDefaultDeadline = 20;
    // Larger answers fail instead of growing without bound in memory.
    static constexpr std::size_t kDefaultMaxBodyBytes = 64 * 1024;

    static HttpClient* getInstance();

    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    // Longest wait without a byte arriving once connected.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;
    // Longest time from the start of a transfer to its answer.
    void setDeadline(int seconds);
    int getDeadline() const;
    void setMaxBodyBytes(std::size_t bytes);
    std::size_t getMaxBodyBytes() const;

    void send(HttpRequest request);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    // Set from any thread; send() copies them into the request. One set for every
    // platform's client, with its accessors in HttpClientLimits.cpp.
    struct Limits {
        std::atomic<int> connectTimeout{kDefaultConnectTimeout};
        std::atomic<int> readTimeout{kDefaultReadTimeout};
        std::atomic<int> deadline{kDefaultDeadline};
        std::atomic<std::size_t> maxBodyBytes{kDefaultMaxBodyBytes};
    };
    Limits limits_;
    struct Impl;
    Impl* impl_; // never freed, like the client
};

} // namespace engine
