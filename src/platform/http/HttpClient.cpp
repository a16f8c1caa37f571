/*
 * Sends POST requests through one libcurl multi handle and hands each result to its callback from
 * Poll, not from Post. Post builds a Transfer and files it by id; Collect drives curl and moves
 * ended transfers to a finished list; Poll decides how many of those to release and runs their
 * callbacks. An attached engine calls Poll through a registered function that shares an HttpLink
 * with the client, so either side can go away first. With a delivery schedule set, Poll may hold
 * finished results back, or wait for late ones, to match given frame numbers.
 */
#include "platform/http/HttpClient.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace rt {

namespace {

// Runs curl's process-wide set-up once, however many clients are constructed; the constructor
// calls it before creating its multi handle.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Curl may call this many times for one answer, so each piece is appended. Returning any count
// other than the one received would make curl abort the transfer with a write error.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    out->append(data, size * count);
    return size * count;
}

}  // namespace

// Lives inside the engine's system function; when the engine drops the
// function (engine destroyed) the client learns it is no longer attached.
struct HttpLink {
    HttpClient::Impl* impl = nullptr;
    ~HttpLink();
};

struct HttpClient::Impl {
    // Curl holds raw pointers into this struct (body, answer, errorText), so it lives behind a
    // unique_ptr: moving it from the map to the finished list leaves its address unchanged. It has
    // no destructor that releases curl handles; Free does that.
    struct Transfer {
        int id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;    // kept alive for the whole transfer
        std::string answer;
        char errorText[CURL_ERROR_SIZE] = {};
        HttpDone done;
    };

    CURLM* multi = nullptr;
    std::map<int, std::unique_ptr<Transfer>> transfers;
    // Finished, in arrival order, not yet delivered (replays hold them to their frame).
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> finished;
    std::vector<long long> schedule;
    bool scheduled = false;
    // Counts completions over the client's whole life and serves as the position in the schedule;
    // cancelling does not reset it.
    long long delivered = 0;
    int nextId = 1;
    Engine* attachedEngine = nullptr;
    int systemId = 0;
    std::weak_ptr<HttpLink> link;

    // The easy handle leaves the multi handle before it is cleaned up, and the header list goes
    // last because the easy handle refers to it until then. Nulling both pointers makes a second
    // call harmless.
    void Free(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }
};

HttpLink::~HttpLink() {
    if (impl) impl->attachedEngine = nullptr;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    if (auto link = impl_->link.lock()) {
        // Cleared before RemoveSystem, so that neither the engine's function nor ~HttpLink can
        // reach the Impl that is about to be destroyed.
        link->impl = nullptr;
        if (impl_->attachedEngine) impl_->attachedEngine->RemoveSystem(impl_->systemId);
    }
    CancelAll();
    curl_multi_cleanup(impl_->multi);
}

HttpClient& HttpClient::Default() {
    static HttpClient client;
    Engine* engine = Engine::Current();
    if (engine && client.impl_->attachedEngine != engine) client.AttachTo(*engine);
    return client;
}

void HttpClient::AttachTo(Engine& engine) {
    if (impl_->attachedEngine == &engine) return;
    if (auto old = impl_->link.lock()) {
        // Cutting the old link first keeps its destructor, whenever it runs, from clearing the
        // attachedEngine set below for the new engine.
        old->impl = nullptr;
        if (impl_->attachedEngine) impl_->attachedEngine->RemoveSystem(impl_->systemId);
    }
    auto link = std::make_shared<HttpLink>();
    link->impl = impl_.get();
    impl_->link = link;
    impl_->attachedEngine = &engine;
    // The function's copy of link is the lasting strong reference, since the client keeps a weak
    // one; dropping the function therefore runs ~HttpLink. frameWaitMs_ is read at each call, so
    // later changes take effect.
    impl_->systemId = engine.AddSystem(Phase::Http, [this, link] {
        if (link->impl) Poll(frameWaitMs_);
    });
}

// Timeouts and the CA file are copied into a transfer when it is posted, so transfers already
// running keep their old values.
void HttpClient::Configure(const HttpSettings& settings) { settings_ = settings; }

int HttpClient::Post(const std::string& url, const HttpHeaders& headers, const std::string& body, HttpDone done) {
    auto t = std::make_unique<Impl::Transfer>();
    t->id = impl_->nextId++;
    t->body = body;
    t->done = std::move(done);
    t->easy = curl_easy_init();
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // Curl does not copy this buffer, hence the pointer into the transfer's own body and not into
    // the caller's string. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    for (const auto& [name, value] : headers) {
        std::string line = name + ": " + value;
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    // Bodies go out at once; no "100-continue" round trip, and no header the
    // caller did not ask for beyond what HTTP itself needs.
    t->headers = curl_slist_append(t->headers, "Expect:");
    t->headers = curl_slist_append(t->headers, "Accept:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->answer);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings_.caFile.c_str());
    // Only the game's own protocols, and no redirects to somewhere else.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // The bundled backend listens on loopback: a proxy from the environment
    // must never carry those calls (nor see their tokens).
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // The id travels with the handle so that Collect can find the map entry again from a curl
    // message.
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<intptr_t>(t->id)));
    int id = t->id;
    CURLMcode rc = curl_multi_add_handle(impl_->multi, e);
    if (rc != CURLM_OK) {
        // Reported like any other network failure, from the next poll.
        std::snprintf(t->errorText, sizeof t->errorText, "%s", curl_multi_strerror(rc));
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
    }
    // A transfer that could not be added is stored as well, with a null easy handle, so the caller
    // gets an id and a callback in both cases.
    impl_->transfers.emplace(id, std::move(t));
    return id;
}

void HttpClient::Collect(int waitMs) {
    Impl& m = *impl_;
    if (m.transfers.empty()) return;
    int running = 0;
    curl_multi_perform(m.multi, &running);
    // Waits just when something is still running; curl_multi_poll returns early on network
    // activity, and the second perform then handles what arrived.
    if (waitMs > 0 && running > 0) {
        curl_multi_poll(m.multi, nullptr, 0, waitMs, nullptr);
        curl_multi_perform(m.multi, &running);
    }
    for (auto it = m.transfers.begin(); it != m.transfers.end();) {
        if (!it->second->easy) {  // never started
            HttpResponse r;
            r.networkError = true;
            r.error = it->second->errorText;
            m.finished.emplace_back(std::move(it->second), std::move(r));
            it = m.transfers.erase(it);
        } else {
            ++it;
        }
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        int id = static_cast<int>(reinterpret_cast<intptr_t>(priv));
        auto it = m.transfers.find(id);
        if (it == m.transfers.end()) continue;
        Impl::Transfer& t = *it->second;
        HttpResponse r;
        // The result is copied out now because msg is no longer valid once Free removes the
        // handle.
        CURLcode result = msg->data.result;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.body = std::move(t.answer);
        // A curl failure sets networkError even if a status was received; an HTTP status of 400 or
        // more with a complete answer fills in just the error text.
        if (result != CURLE_OK) {
            r.networkError = true;
            r.error = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(result));
            // An untrusted certificate is most often a self-hosted backend's own: say how to trust it.
            if (result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE)
                r.error += settings_.caFile.empty()
                               ? " (a self-signed or private certificate: give its CA certificate with --ca-file FILE "
                                 "or \"ca_file\" in net.json)"
                               : " (the certificate is not signed by " + settings_.caFile + " given as --ca-file)";
        } else if (r.status >= 400) {
            r.error = "HTTP " + std::to_string(r.status);
        }
        m.Free(t);
        m.finished.emplace_back(std::move(it->second), std::move(r));
        m.transfers.erase(it);
    }
}

int HttpClient::Poll(int waitMs) {
    Impl& m = *impl_;
    if (m.transfers.empty() && m.finished.empty()) return 0;
    Collect(waitMs);
    // A replay holds each completion to its recorded frame and waits (within the
    // request time limit) for one that is due and not yet in.
    long long allowed = static_cast<long long>(m.finished.size());
    // The schedule must be in ascending order, as counting stops at the first later frame. With
    // frames {5, 5, 9} at frame 5, need is 2: if one completion is in, the loop collects until the
    // second arrives or the limit passes. At frame 7 need is still 2, so with two delivered a
    // third one is held.
    if (m.scheduled) {
        const long long frame = Time::frameCount();
        const auto total = static_cast<long long>(m.schedule.size());
        long long need = 0;
        while (need < total && m.schedule[static_cast<std::size_t>(need)] <= frame) ++need;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.totalTimeoutMs);
        while (m.delivered + static_cast<long long>(m.finished.size()) < need && !m.transfers.empty() &&
               std::chrono::steady_clock::now() < limit)
            Collect(10);
        // Past the recording, completions come as they come.
        if (need < total) allowed = std::clamp<long long>(need - m.delivered, 0, static_cast<long long>(m.finished.size()));
    }
    // Collect first, deliver after: a completion may start new transfers.
    std::vector<std::pair<std::unique_ptr<Impl::Transfer>, HttpResponse>> out;
    const auto n = static_cast<std::size_t>(allowed);
    // The batch moves to a local list, so a callback that calls Post or CancelAll cannot disturb
    // the loop below.
    for (std::size_t k = 0; k < n; ++k) out.push_back(std::move(m.finished[k]));
    m.finished.erase(m.finished.begin(), m.finished.begin() + static_cast<std::ptrdiff_t>(n));
    // Raised before the callbacks run, so Delivered() read inside one already includes its whole
    // batch.
    m.delivered += static_cast<long long>(n);
    for (auto& [t, r] : out) {
        if (!t->done) continue;
        // An exception from one callback is logged and the remaining ones still run.
        try {
            t->done(r);
        } catch (const std::exception& ex) {
            LogError(Cat("HTTP completion failed: ", ex.what()));
        }
    }
    return static_cast<int>(out.size());
}

// Entries are matched by position against the running delivered count, so entry 0 means the first
// completion only if nothing was delivered before.
void HttpClient::SetDeliverySchedule(std::vector<long long> frames) {
    impl_->schedule = std::move(frames);
    impl_->scheduled = true;
}

long long HttpClient::Delivered() const { return impl_->delivered; }

std::size_t HttpClient::InFlight() const { return impl_->transfers.size(); }

void HttpClient::CloseConnections() {
    CancelAll();
    // Cleaning up the multi handle closes its pooled connections; the easy handles have to be
    // removed first, which CancelAll does. A fresh handle is needed for later posts.
    curl_multi_cleanup(impl_->multi);
    impl_->multi = curl_multi_init();
}

void HttpClient::CancelAll() {
    // Free has to run before the clear, since destroying a Transfer does not release its curl
    // handles. Answers that were finished but undelivered are dropped too.
    for (auto& [id, t] : impl_->transfers) impl_->Free(*t);
    impl_->transfers.clear();
    impl_->finished.clear();
}

}  // namespace rt
