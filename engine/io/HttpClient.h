#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    // The transfer completed and a status line came back; the status itself is in responseCode.
    bool succeeded = false;
    long responseCode = 0;
    std::vector<char> data;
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

// One shared client: requests run one after another on a worker thread and
// each answer is posted to the director, so callbacks run on the engine thread
// at the next frame. Time-outs in force when send() is called apply to that request.
class HttpClient {
public:
    static constexpr int kDefaultConnectTimeout = 30;
    // Finite, so a server that accepts and never answers ends as a failure.
    static constexpr int kDefaultReadTimeout = 30;

    static HttpClient* getInstance();

    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    // Longest wait without a byte arriving once connected.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

    void send(HttpRequest request);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    struct Impl;
    Impl* impl_; // never freed, like the client
};

} // namespace engine
