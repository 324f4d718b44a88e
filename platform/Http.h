// One HTTP GET or POST run off the main thread and polled from a routine, on libcurl.
//
//   auto request = HttpRequest::Get(url);
//   while (!request->IsDone()) co_await NextFrame{};
//   if (request->Succeeded()) Use(request->Text()); else Log(request->Error());
//
// Rules: TLS certificates and host names are verified; only https:// URLs are fetched, except
// plain http:// to a loopback address (127.0.0.0/8, localhost, [::1]) for tests; any other URL
// is refused before a connection is made. Redirects of a GET are followed to https:// only; a
// POST follows none (a redirect answer is a failure, so the body is never re-sent). A response
// body over Options.MaxBytes (1 MiB) or a transfer over Options.Timeout (10 s, connection
// included) fails. Only a 2xx status succeeds. Destroying the request while it runs stops the
// transfer and returns promptly; the frame loop never waits on the network.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

class HttpRequest {
public:
    struct Options {
        std::chrono::milliseconds Timeout{10000};  // connect + transfer
        std::size_t MaxBytes = 1024 * 1024;        // largest accepted body
    };

    // Starts a GET of `url` on a worker thread and returns at once; never null. A refused URL
    // gives a request that is already done, with the reason in Error(). Called by the data
    // layer's GetNetworkData routine once per start.
    static std::unique_ptr<HttpRequest> Get(const std::string& url);
    static std::unique_ptr<HttpRequest> Get(const std::string& url, Options options);
    // Starts a POST of `body` (sent with the given Content-Type) to `url` on a worker thread,
    // under the same rules. Called by the analytics collector's worker for each batch.
    static std::unique_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                             const std::string& contentType);
    static std::unique_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                             const std::string& contentType, Options options);

    // Stops a running transfer. Waits a short moment for the worker to finish; a worker stuck
    // in a name lookup is left to end on its own, holding nothing of this object.
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // True once the request has ended, well or badly. Polled by the routine every frame.
    bool IsDone() const;
    // Done with a 2xx status and a body within the limit.
    bool Succeeded() const;
    // The body; empty until done, and on failure.
    const std::string& Text() const;
    // Why it failed, naming the method and URL ("GET https://host/x: HTTP status 404"); empty
    // otherwise.
    const std::string& Error() const;
    // The HTTP status received, 0 when none was.
    long StatusCode() const;

    // True when `url` is one this client would fetch; otherwise `*reason` says why not.
    static bool IsAllowedUrl(const std::string& url, std::string* reason = nullptr);

    struct State;  // shared with the worker thread; defined in Http.cpp

private:
    explicit HttpRequest(std::shared_ptr<State> state);
    static std::unique_ptr<HttpRequest> Start(std::shared_ptr<State> state);

    std::shared_ptr<State> _state;
    std::thread _worker;
};
