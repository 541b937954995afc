#pragma once

#include <functional>
#include <string>

namespace engine {
struct HttpResponse;
}

enum class DeviceTimeCheckerResult {
    NETWORK_ERROR = 0, // no answer, a failed request, or a body that is not usable JSON
    OK = 1,            // server and device clocks less than 300 s apart
    TIME_MISMATCH = 2, // 300 s or more apart, or no numeric "st" in the answer
};

// Compares the device clock with the time service before the login bonus.
// One pending callback: a second check before the first answer replaces it,
// and both answers then reach the second caller.
class DeviceTimeChecker {
public:
    using Callback = std::function<void(DeviceTimeCheckerResult)>;

    static DeviceTimeChecker* getInstance();

    // Returns at once; the callback runs later on the engine thread, once for this request.
    void check(Callback callback);

    // Base address of the service (scheme and host); the build setting unless replaced.
    void setServiceUrl(std::string url) { serviceUrl_ = std::move(url); }

    // The judgement of one answer against the device clock; whatever the bytes, it returns.
    static DeviceTimeCheckerResult resultOf(const engine::HttpResponse& response);

    // Sees every judged answer as it reaches the caller (a recording of the session).
    void setAnswerListener(std::function<void(DeviceTimeCheckerResult)> listener) {
        listener_ = std::move(listener);
    }
    // While on, check() asks no service: the answers come through answer() (a replay).
    void setAnswersFromOutside(bool on) { fromOutside_ = on; }
    // Hands the pending check an answer judged elsewhere, as if the service had given it.
    void answer(DeviceTimeCheckerResult result);

    DeviceTimeChecker(const DeviceTimeChecker&) = delete;
    DeviceTimeChecker& operator=(const DeviceTimeChecker&) = delete;

private:
    DeviceTimeChecker();
    void onResponse(const engine::HttpResponse& response);

    Callback pending_;
    std::string serviceUrl_;
    std::function<void(DeviceTimeCheckerResult)> listener_;
    bool fromOutside_ = false;
};
