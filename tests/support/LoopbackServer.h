// A tiny HTTP/1.1 server on 127.0.0.1 for tests that talk HTTP: one thread per connection,
// nothing ever leaves the loopback interface. A test sets its own answers with Respond(); these
// canned routes are always there for the HTTP client's own tests:
//   /ok         200 "hello"
//   /missing    404
//   /exact      200 with a body of exactly 1 MiB
//   /big        200 announcing 1 MiB + 1 bytes
//   /bigstream  200 without a length, 2 MiB, then close
//   /redirect   302 to http://127.0.0.1:<port>/ok
//   /stall      200 headers and 5 bytes, then silence until the client goes away
// Any other path gets 404. A request's body (by Content-Length) is read in full and kept with
// its method and header lines, for tests that check what a client sent.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    LoopbackServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~LoopbackServer() {
        _stop = true;
        _acceptor.join();
        for (auto& worker : _workers) worker.join();
        ::close(_listener);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Answers every later request for `path` with this status and body, ahead of the canned
    // routes. Extra header lines are given complete, each ending in "\r\n".
    void Respond(const std::string& path, int status, std::string body,
                 std::string extraHeaders = "") {
        std::lock_guard lock(_mutex);
        _answers[path] = Answer{status, std::move(body), std::move(extraHeaders)};
    }

    // How many requests have arrived for `path`, or for any path when it is empty.
    int Requests(const std::string& path = "") const {
        std::lock_guard lock(_mutex);
        if (path.empty()) return _requests;
        const auto found = _requestsByPath.find(path);
        return found == _requestsByPath.end() ? 0 : found->second;
    }

    // One request as it arrived.
    struct Received {
        std::string Method;
        std::string Head;  // the request line and header lines
        std::string Body;
    };
    // Every request that has arrived for `path`, oldest first.
    std::vector<Received> ReceivedFor(const std::string& path) const {
        std::lock_guard lock(_mutex);
        const auto found = _received.find(path);
        return found == _received.end() ? std::vector<Received>{} : found->second;
    }

    // Waits until `count` requests have arrived for `path` (true) or 10 s have passed (false).
    bool WaitForRequests(const std::string& path, int count) {
        return WaitFor([&] {
            const auto found = _requestsByPath.find(path);
            return found != _requestsByPath.end() && found->second >= count;
        });
    }

    int Port() const { return _port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    // Waits until a /stall client has connected (true) or 10 s have passed (false).
    bool WaitForStalledClient() {
        return WaitFor([this] { return _stalled > 0; });
    }
    // Waits until a /stall client has closed its connection.
    bool WaitForStalledClientToLeave() {
        return WaitFor([this] { return _stalledLeft > 0; });
    }

private:
    struct Answer {
        int Status = 200;
        std::string Body;
        std::string ExtraHeaders;
    };

    template <class Predicate>
    bool WaitFor(Predicate predicate) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(10), predicate);
    }

    void AcceptLoop() {
        while (!_stop) {
            pollfd wait{_listener, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0) continue;
            const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            _workers.emplace_back([this, client] {
                Serve(client);
                ::close(client);
            });
        }
    }

    static void Send(int client, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client gave up, as it should on an oversized body
            sent += static_cast<std::size_t>(n);
        }
    }

    static std::string Response(int status, const std::string& body,
                                const std::string& extra = "") {
        return "HTTP/1.1 " + std::to_string(status) +
               " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    void Serve(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t headEnd = request.find("\r\n\r\n") + 4;
        Received received;
        received.Method = request.substr(0, request.find(' '));
        received.Head = request.substr(0, headEnd);
        received.Body = request.substr(headEnd);
        const std::size_t length = ContentLength(received.Head);
        while (received.Body.size() < length) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            received.Body.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        if (const auto answer = Count(path, std::move(received))) {
            Send(client, Response(answer->Status, answer->Body, answer->ExtraHeaders));
            return;
        }
        constexpr std::size_t MiB = 1024 * 1024;
        if (path == "/ok") {
            Send(client, Response(200, "hello"));
        } else if (path == "/exact") {
            Send(client, Response(200, std::string(MiB, 'e')));
        } else if (path == "/big") {
            Send(client, Response(200, std::string(MiB + 1, 'b')));
        } else if (path == "/bigstream") {
            Send(client, "HTTP/1.1 200 X\r\nConnection: close\r\n\r\n" + std::string(2 * MiB, 's'));
        } else if (path == "/redirect") {
            Send(client, Response(302, "", "Location: " + Url("/ok") + "\r\n"));
        } else if (path == "/stall") {
            Send(client, "HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\nstart");
            Notify(_stalled);
            while (!_stop) {
                pollfd wait{client, POLLIN, 0};
                if (::poll(&wait, 1, 20) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0) {
                    Notify(_stalledLeft);
                    return;
                }
            }
        } else {
            Send(client, Response(404, "nope"));
        }
    }

    static std::size_t ContentLength(std::string head) {
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::size_t at = head.find("\r\ncontent-length:");
        if (at == std::string::npos) return 0;
        return static_cast<std::size_t>(std::strtoull(head.c_str() + at + 17, nullptr, 10));
    }

    // Counts the request, keeps it, and returns the test's own answer for its path, if any.
    std::optional<Answer> Count(const std::string& path, Received received) {
        std::lock_guard lock(_mutex);
        ++_requests;
        ++_requestsByPath[path];
        _received[path].push_back(std::move(received));
        _changed.notify_all();
        const auto found = _answers.find(path);
        if (found == _answers.end()) return std::nullopt;
        return found->second;
    }

    void Notify(int& counter) {
        std::lock_guard lock(_mutex);
        ++counter;
        _changed.notify_all();
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _acceptor;
    std::vector<std::thread> _workers;  // touched only by the acceptor until it is joined
    mutable std::mutex _mutex;          // guards everything below
    std::condition_variable _changed;
    std::map<std::string, Answer> _answers;
    std::map<std::string, int> _requestsByPath;
    std::map<std::string, std::vector<Received>> _received;
    int _requests = 0;
    int _stalled = 0;
    int _stalledLeft = 0;
};
