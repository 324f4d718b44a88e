// HTTP GET and POST on libcurl's multi interface, one worker thread per request. The worker waits
// in curl_multi_poll, so the destructor (or exit) can wake it with curl_multi_wakeup and have it
// stop at once; the progress callback checks the same flag as a second line.
//
// Settings: TLS peer and host verification on; protocols http and https, redirects to https
// only (at most 5); no proxy for loopback URLs; gzip/deflate accepted (the size limit counts
// decoded bytes); signals off in curl and blocked in the worker.
#include "platform/Http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Runs each transfer on its own thread, with a State shared between the HttpRequest handle and the
// worker. Start checks the URL, lists the State among the live requests and launches RunTransfer,
// which drives libcurl, fills in the outcome and calls Finish. The outcome fields have no lock:
// the worker writes them before it sets Done, and the accessors read them after seeing it.
// Stopping goes through State::Stop, then a wait of at most this long for Exited, both in the
// destructor and at process exit.
constexpr std::chrono::milliseconds WorkerStopWait{500};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Accepts two fixed names and every dotted IPv4 address whose first byte is 127. No name is looked
// up, so 127.example.com is not loopback: inet_pton rejects it. The brackets in [::1] match the
// form in which libcurl returns an IPv6 host.
bool IsLoopbackHost(const std::string& rawHost) {
    const std::string host = Lower(rawHost);
    if (host == "localhost" || host == "[::1]") return true;
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1) {
        return (ntohl(address.s_addr) >> 24) == 127;
    }
    return false;
}

struct UrlParts {
    std::string Scheme;
    std::string Host;
};

// Lets libcurl split the URL, so the checks here rely on the same parser as the transfer. The
// scheme comes out in lower case for plain comparison; Host stays empty when there is none, and
// IsAllowedUrl has to test for that. The reason may be null.
bool SplitUrl(const std::string& url, UrlParts& parts, std::string* reason) {
    CURLU* handle = curl_url();
    if (!handle) {
        if (reason) *reason = "out of memory";
        return false;
    }
    bool ok = false;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        // A URL without a host (file:///etc/passwd) still has a scheme worth naming.
        if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
            parts.Scheme = Lower(scheme);
            if (curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK) parts.Host = host;
            ok = true;
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(handle);
    if (!ok && reason) *reason = "not a valid URL (only https URLs are accepted)";
    return ok;
}

void InitCurlOnce();

}  // namespace

struct HttpRequest::State {
    std::string Url;
    Options Settings;
    bool IsPost = false;
    std::string PostBody;  // sent as is, with PostContentType
    std::string PostContentType;

    std::atomic<bool> Abort{false};
    std::atomic<bool> Done{false};

    // Written by the worker before Done is set; read by the main thread after.
    std::string Body;
    std::string Error;
    long Status = 0;
    bool Success = false;
    bool TooLarge = false;

    std::mutex Mutex;  // guards Multi and Exited
    std::condition_variable WorkerExited;
    CURLM* Multi = nullptr;  // while the worker runs a transfer
    bool Exited = false;

    // Abort is set before Multi is looked at. A worker that has not published Multi yet sees the
    // flag at its loop test, and one already waiting is woken; holding the mutex keeps the handle
    // alive during the wakeup.
    void Stop() {
        Abort.store(true);
        std::lock_guard lock(Mutex);
        if (Multi) curl_multi_wakeup(Multi);
    }
};

namespace {

// Every running request, so a process exit can stop them before libcurl and OpenSSL go away.
struct LiveRequests {
    std::mutex Mutex;
    std::set<std::shared_ptr<HttpRequest::State>> States;
};

LiveRequests& Live() {
    static auto* live = new LiveRequests();  // outlives every static destructor
    return *live;
}

void StopAllAtExit() {
    std::vector<std::shared_ptr<HttpRequest::State>> states;
    {
        std::lock_guard lock(Live().Mutex);
        // Works on a copy because Finish erases entries under the same mutex; holding it while
        // waiting would block the workers being waited for.
        states.assign(Live().States.begin(), Live().States.end());
    }
    // All are told to stop before the first wait, so they wind down side by side. The limit
    // applies to each wait in turn: two stuck workers can hold up the exit for about one second.
    for (auto& state : states) state->Stop();
    for (auto& state : states) {
        std::unique_lock lock(state->Mutex);
        state->WorkerExited.wait_for(lock, WorkerStopWait, [&] { return state->Exited; });
    }
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Registered after libcurl (and OpenSSL) set up their own exit handlers, so it runs first.
        std::atexit(StopAllAtExit);
    });
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<HttpRequest::State*>(user);
    const size_t length = size * count;
    // A body of exactly MaxBytes passes. With a limit of 1048576 and 1048000 bytes held, a chunk
    // of 1000 would make 1049000 and is refused whole. TooLarge lets RunTransfer report the size
    // rather than curl's write error.
    if (state->Body.size() + length > state->Settings.MaxBytes) {
        state->TooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    state->Body.append(data, length);
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<HttpRequest::State*>(user)->Abort.load() ? 1 : 0;
}

void Finish(HttpRequest::State& state) {
    {
        std::lock_guard live(Live().Mutex);
        // Erasing may drop the last reference held by the registry; the worker holds its own.
        for (auto it = Live().States.begin(); it != Live().States.end(); ++it) {
            if (it->get() == &state) {
                Live().States.erase(it);
                break;
            }
        }
    }
    // Release order pairs with the acquire in IsDone: whoever sees Done also sees Body, Error,
    // Status and Success as written.
    state.Done.store(true, std::memory_order_release);
    std::lock_guard lock(state.Mutex);
    // Set under the mutex so that a waiter cannot test it, miss the change and then sleep through
    // the notification.
    state.Exited = true;
    state.WorkerExited.notify_all();
}

// The thread's own reference keeps the State alive, even after the HttpRequest has been destroyed
// and the worker detached.
void RunTransfer(const std::shared_ptr<HttpRequest::State>& keep) {
    HttpRequest::State& state = *keep;
    // Signals stay with the main thread; a broken pipe here must not end the game.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);

    const std::string prefix = (state.IsPost ? "POST " : "GET ") + state.Url + ": ";
    char detail[CURL_ERROR_SIZE] = {};
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        state.Error = prefix + "cannot start a transfer";
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        Finish(state);
        return;
    }
    UrlParts parts;
    SplitUrl(state.Url, parts, nullptr);
    const long timeout = static_cast<long>(state.Settings.Timeout.count());

    curl_slist* headers = nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, state.Url.c_str());
    if (state.IsPost) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the bytes, so PostBody must stay unchanged
        // until the easy handle is cleaned up. The size is given separately, which lets the body
        // contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, state.PostBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(state.PostBody.size()));
        headers = curl_slist_append(headers, ("Content-Type: " + state.PostContentType).c_str());
        headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Set for GET alone; libcurl does not follow redirects by default, so a 302 answer to a
        // POST ends up as a status outside 200 to 299.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(state.Settings.MaxBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Glasswright/0.1");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
    if (IsLoopbackHost(parts.Host)) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_multi_add_handle(multi, easy);
    {
        std::lock_guard lock(state.Mutex);
        state.Multi = multi;
    }

    CURLcode result = CURLE_OK;
    bool ended = false;
    int running = 1;
    // Each round lets curl do what it can without blocking, collects the finish message, then
    // sleeps until there is traffic, a wakeup or one second has passed. A wakeup sent between the
    // Abort test and the poll is not lost: the next poll returns at once.
    while (!state.Abort.load()) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            ended = true;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                ended = true;
            }
        }
        if (ended || running == 0) break;
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    {
        std::lock_guard lock(state.Mutex);
        state.Multi = nullptr;  // no wakeups once cleanup starts
    }

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    state.Status = status;
    const std::string limit = std::to_string(state.Settings.MaxBytes);
    // An abort that arrives after the transfer has ended does not turn its result into a
    // cancellation. The size test comes before the general one because OnBody's refusal would
    // otherwise read as a write error.
    if (state.Abort.load() && !ended) {
        state.Error = prefix + "cancelled";
    } else if (state.TooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        state.Error = prefix + "response larger than " + limit + " bytes";
    } else if (result == CURLE_UNSUPPORTED_PROTOCOL && state.Url.rfind("http", 0) == 0) {
        char* target = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target);
        state.Error = prefix + "redirect to " + (target ? target : "another scheme") +
                      " refused; redirects must stay on https";
    } else if (result != CURLE_OK) {
        state.Error = prefix + (detail[0] ? std::string(detail) : curl_easy_strerror(result));
    } else if (status < 200 || status > 299) {
        state.Error = prefix + "HTTP status " + std::to_string(status);
    } else {
        state.Success = true;
    }
    // Drops a partial body or an error page, so Text() is empty for every failure, while Status
    // keeps the code received.
    if (!state.Success) state.Body.clear();

    // The easy handle leaves the multi handle before either is freed, and the header list goes
    // last because the easy handle refers to it.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    Finish(state);
}

}  // namespace

bool HttpRequest::IsAllowedUrl(const std::string& url, std::string* reason) {
    // Start comes through here before it creates a thread, so curl's global setup is complete
    // before a worker touches curl.
    InitCurlOnce();
    UrlParts parts;
    std::string why;
    if (!SplitUrl(url, parts, &why)) {
        if (reason) *reason = why;
        return false;
    }
    if (parts.Host.empty() && (parts.Scheme == "https" || parts.Scheme == "http")) {
        if (reason) *reason = "not a valid URL: it names no host";
        return false;
    }
    if (parts.Scheme == "https") return true;
    if (parts.Scheme == "http") {
        if (IsLoopbackHost(parts.Host)) return true;
        if (reason) *reason = "plain http is allowed only to a loopback address; use https";
        return false;
    }
    if (reason) {
        *reason = "scheme \"" + parts.Scheme + "\" is not accepted: only https URLs are";
    }
    return false;
}

std::unique_ptr<HttpRequest> HttpRequest::Get(const std::string& url) {
    return Get(url, Options{});
}

std::unique_ptr<HttpRequest> HttpRequest::Get(const std::string& url, Options options) {
    auto state = std::make_shared<State>();
    state->Url = url;
    state->Settings = options;
    return Start(std::move(state));
}

std::unique_ptr<HttpRequest> HttpRequest::Post(const std::string& url, std::string body,
                                               const std::string& contentType) {
    return Post(url, std::move(body), contentType, Options{});
}

std::unique_ptr<HttpRequest> HttpRequest::Post(const std::string& url, std::string body,
                                               const std::string& contentType, Options options) {
    auto state = std::make_shared<State>();
    state->Url = url;
    state->Settings = options;
    state->IsPost = true;
    state->PostBody = std::move(body);
    state->PostContentType = contentType;
    return Start(std::move(state));
}

std::unique_ptr<HttpRequest> HttpRequest::Start(std::shared_ptr<State> state) {
    std::unique_ptr<HttpRequest> request(new HttpRequest(state));
    const std::string& url = state->Url;
    std::string reason;
    if (!IsAllowedUrl(url, &reason)) {
        state->Error = (state->IsPost ? "POST " : "GET ") + url + ": refused: " + reason;
        // No thread exists yet, so Exited needs no lock, and the destructor returns at once
        // because _worker is not joinable.
        state->Exited = true;
        state->Done.store(true, std::memory_order_release);
        return request;
    }
    {
        std::lock_guard lock(Live().Mutex);
        // Registered before the thread starts, since the worker's Finish removes the entry; the
        // other order could leave a finished request listed for good.
        Live().States.insert(state);
    }
    request->_worker = std::thread(RunTransfer, state);
    return request;
}

HttpRequest::HttpRequest(std::shared_ptr<State> state) : _state(std::move(state)) {}

HttpRequest::~HttpRequest() {
    if (!_worker.joinable()) return;
    _state->Stop();
    bool exited = false;
    {
        std::unique_lock lock(_state->Mutex);
        exited =
            _state->WorkerExited.wait_for(lock, WorkerStopWait, [&] { return _state->Exited; });
    }
    if (exited) {
        _worker.join();
    } else {
        _worker.detach();  // it holds its own reference to the state
    }
}

bool HttpRequest::IsDone() const {
    return _state->Done.load(std::memory_order_acquire);
}

bool HttpRequest::Succeeded() const {
    return IsDone() && _state->Success;
}

const std::string& HttpRequest::Text() const {
    // Until Done is set the worker may still be appending to Body, so callers get a fixed empty
    // string instead.
    static const std::string empty;
    return IsDone() ? _state->Body : empty;
}

const std::string& HttpRequest::Error() const {
    static const std::string empty;
    return IsDone() ? _state->Error : empty;
}

long HttpRequest::StatusCode() const {
    return IsDone() ? _state->Status : 0;
}
