/*
 * Reads and writes the atomic request limits without a lock. Values are stored unchecked, and
 * send() copies them one by one, so a change affects only later requests and two changes aren't
 * applied as a unit.
 */
#include "engine/io/HttpClient.h"

namespace engine {

void HttpClient::setTimeoutForConnect(int seconds) {
    limits_.connectTimeout = seconds;
}
int HttpClient::getTimeoutForConnect() const {
    return limits_.connectTimeout;
}
void HttpClient::setTimeoutForRead(int seconds) {
    limits_.readTimeout = seconds;
}
int HttpClient::getTimeoutForRead() const {
    return limits_.readTimeout;
}
void HttpClient::setDeadline(int seconds) {
    limits_.deadline = seconds;
}
int HttpClient::getDeadline() const {
    return limits_.deadline;
}
void HttpClient::setMaxBodyBytes(std::size_t bytes) {
    limits_.maxBodyBytes = bytes;
}
std::size_t HttpClient::getMaxBodyBytes() const {
    return limits_.maxBodyBytes;
}

} // namespace engine
