// A one-route HTTP server on 127.0.0.1 for the remote configuration tests: every request gets
// the status and body set by the test. Nothing leaves the loopback interface.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// Answers HTTP requests on its own thread with one fixed status and body, whatever path is asked
// for. The constructor binds the socket and learns its port before starting the thread, so Url can
// be used at once. Serve handles one connection at a time, and the destructor stops it through an
// atomic flag.
class ConfigServer {
public:
    ConfigServer(int status, std::string body) : _status(status), _body(std::move(body)) {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Zero initialisation leaves the port at 0, so the system picks a free one; getsockname
        // then reads it back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // Started last, because Serve uses the listener as soon as it runs.
        _thread = std::thread([this] { Serve(); });
    }
    ~ConfigServer() {
        _stop = true;
        // The thread must end before the listener it polls is closed.
        _thread.join();
        ::close(_listener);
    }
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/config.json"; }
    int Requests() const { return _requests; }

private:
    void Serve() {
        while (!_stop) {
            pollfd wait{_listener, POLLIN, 0};
            // The 20 ms limit lets the loop look at _stop again when no client connects.
            if (::poll(&wait, 1, 20) <= 0) continue;
            const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buffer[2048];
            // Headers end at the first blank line, which may arrive split over several reads.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // Counted before the answer is sent, so a client holding its answer already sees its
            // request in Requests.
            ++_requests;
            const std::string response =
                "HTTP/1.1 " + std::to_string(_status) +
                " X\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(_body.size()) + "\r\nConnection: close\r\n\r\n" + _body;
            std::size_t sent = 0;
            // send may take only part of the data, so the rest is offered again; MSG_NOSIGNAL
            // turns a closed peer into an error instead of a SIGPIPE.
            while (sent < response.size()) {
                const ssize_t n =
                    ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(client);
        }
    }

    int _status;
    std::string _body;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::thread _thread;
};
