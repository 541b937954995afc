/*
 * Judges whether the device clock can be believed by comparing it with the time a web service
 * reports. check() stores the callback and sends a request; the response passes through
 * onResponse() to resultOf(), which turns it into one of three results, and answer() hands that to
 * the listener and then to the callback. In replay mode no request is sent and answer() is called
 * from outside instead. The callback stays stored after an answer, until the next check() replaces
 * it.
 */
#include "platform/DeviceTimeChecker.h"

#include "BuildConfig.h"
#include "engine/io/HttpClient.h"
#include "state/WallClock.h"

#include <picojson.h>

#include <cctype>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

namespace {

constexpr double kToleranceSeconds = 300.0;
constexpr int kConnectTimeoutSeconds = 5;

// The path added in check() begins with a slash, so a base address ending in one or several would
// otherwise give a doubled slash. An empty address stays empty.
std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

} // namespace

DeviceTimeChecker* DeviceTimeChecker::getInstance() {
    static DeviceTimeChecker* checker = new DeviceTimeChecker;
    return checker;
}

DeviceTimeChecker::DeviceTimeChecker() : serviceUrl_(build_config::kTimeServiceUrl) {}

void DeviceTimeChecker::check(Callback callback) {
    // Stored before the replay test, because in a replay answer() still needs to find the
    // callback.
    pending_ = std::move(callback);
    if (fromOutside_) {
        return;
    }

    engine::HttpRequest request;
    request.type = engine::HttpRequest::Type::GET;
    request.url = withoutTrailingSlash(serviceUrl_) + "/ntpjson/?" +
                  std::to_string(static_cast<long long>(WallClock::now()));
    request.headers = {"Content-Type: application/json; charset=utf-8"};
    request.onResponse = [this](const engine::HttpResponse& response) { onResponse(response); };

    engine::HttpClient* client = engine::HttpClient::getInstance();
    client->setTimeoutForConnect(kConnectTimeoutSeconds);
    client->send(std::move(request));
}

// Yields NETWORK_ERROR for a failed request or a body that is not exactly one JSON value; "1 2"
// fails because of the second number. Valid JSON goes on to the clock comparison.
DeviceTimeCheckerResult DeviceTimeChecker::resultOf(const engine::HttpResponse& response) {
    if (!response.succeeded) {
        return DeviceTimeCheckerResult::NETWORK_ERROR;
    }
    const std::string body(response.data.begin(), response.data.end());
    picojson::value root;
    std::string error;
    std::string::const_iterator end;
    try {
        end = picojson::parse(root, body.cbegin(), body.cend(), &error);
    } catch (const std::exception&) {
        // A number beyond a double ("1e999") throws instead of reporting an error.
        return DeviceTimeCheckerResult::NETWORK_ERROR;
    }
    // picojson stops after the first value; anything but white space after it is not JSON either.
    while (end != body.cend() && std::isspace(static_cast<unsigned char>(*end))) {
        ++end;
    }
    if (!error.empty() || end != body.cend()) {
        return DeviceTimeCheckerResult::NETWORK_ERROR;
    }
    // Stays 0 when the answer is no object or has no numeric "st"; against a present-day clock
    // that is far outside the tolerance and ends as TIME_MISMATCH.
    double serverTime = 0.0;
    if (root.is<picojson::object>()) {
        const picojson::object& members = root.get<picojson::object>();
        auto st = members.find("st");
        if (st != members.end() && st->second.is<double>()) {
            serverTime = st->second.get<double>();
        }
    }
    const double deviceTime = static_cast<double>(WallClock::now());
    const double difference = std::fabs(serverTime - deviceTime);
    // The limit itself is excluded: 299 seconds apart is OK, 300 is a mismatch, whichever clock is
    // ahead.
    return difference < kToleranceSeconds ? DeviceTimeCheckerResult::OK
                                          : DeviceTimeCheckerResult::TIME_MISMATCH;
}

void DeviceTimeChecker::onResponse(const engine::HttpResponse& response) {
    // An answer the service still sends after a replay took over is not the replay's.
    if (!fromOutside_) {
        answer(resultOf(response));
    }
}

void DeviceTimeChecker::answer(DeviceTimeCheckerResult result) {
    // A copy, so a callback that starts the next check does not destroy itself while it runs.
    Callback callback = pending_;
    // The listener hears the result before the callback acts on it, so a recording holds the
    // answer ahead of anything it sets off.
    if (listener_) {
        listener_(result);
    }
    if (callback) {
        callback(result);
    }
}
