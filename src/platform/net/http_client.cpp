/*
 * Runs HTTP requests side by side on one libcurl multi handle, moved along by repeated calls to
 * Pump(). A request is one Transfer that passes from list to list: m_waiting while its delay
 * lasts, m_running while libcurl works on it, m_finished once its outcome is known, and
 * m_delivering just before its callback. Begin() puts a request that cannot be sent straight into
 * m_finished, so failures reach the caller by the same path as answers. The lists have no lock, so
 * all calls on one client must come from one thread.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <mutex>
#include <string_view>

namespace platform::net {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl's global setup has to come before its other calls. The static flag is shared by all
// clients, so a second client, even one built on another thread, does not repeat it.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithHttps(const std::string& url)
{
    static constexpr std::string_view prefix = "https://";
    if (url.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), url.begin(),
        [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b); });
}

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

}

HttpOptions HttpOptionsFromConfig(const platform::HttpConfig& config)
{
    // Values are matched by position, so they must stay in the order of HttpOptions' members.
    return { config.max_redirects, static_cast<std::size_t>(config.max_body_bytes), config.connect_timeout_seconds, config.low_speed_timeout_seconds, {} };
}

// libcurl keeps raw pointers to this object and its error buffer, so it must stay at one address
// while its handle exists. The lists therefore hold unique_ptrs: moving an entry between them
// leaves the object in place.
struct HttpClient::Transfer {
    RequestId id { 0 };
    HttpRequest request;
    HttpCallback callback;
    Clock::time_point due;
    CURL* easy { nullptr };
    curl_slist* headers { nullptr };
    std::string body;
    std::size_t max_body { 0 };
    // A callback can only make libcurl stop with a general error code. This flag and
    // downgrade_refused keep the real reason for CollectFinishedTransfers().
    bool body_too_large { false };
    bool been_on_https { false };
    bool downgrade_refused { false };
    char error_buffer[CURL_ERROR_SIZE] {};
    HttpResponse response;

    // The handle goes first because it refers to the header list without copying it. A handle
    // still attached to the multi handle must be removed from it before this runs. Requests that
    // were never begun have neither, and freeing a null list does nothing.
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t Write(char* data, size_t size, size_t count, void* self_pointer)
    {
        auto* self = static_cast<Transfer*>(self_pointer);
        size_t bytes = size * count;
        // Counts bytes after decompression, so a small compressed answer cannot grow past the
        // limit. With a limit of 1000 and 900 stored, a chunk of 100 is taken and one of 101 is
        // refused; returning fewer bytes than were offered makes libcurl end the transfer.
        if (self->body.size() + bytes > self->max_body) {
            self->body_too_large = true;
            return 0;
        }
        self->body.append(data, bytes);
        return bytes;
    }

    // Runs before each request of the transfer, the first and every redirect's. The redirect protocols
    // set when the transfer starts cannot cover a chain that reaches https only by a redirect, so the
    // step down to http is refused here, before anything is sent over it.
    static int BeforeRequest(void* self_pointer, char*, char*, int, int)
    {
        auto* self = static_cast<Transfer*>(self_pointer);
        char* scheme = nullptr;
        curl_easy_getinfo(self->easy, CURLINFO_SCHEME, &scheme);
        // Older libcurl names the scheme in capitals, newer in small letters.
        bool https = scheme && strcasecmp(scheme, "https") == 0;
        // Once set, been_on_https stays set for the whole chain: http to http passes, while http
        // to https to http is stopped at the third request.
        if (!https && self->been_on_https) {
            self->downgrade_refused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        self->been_on_https = self->been_on_https || https;
        return CURL_PREREQFUNC_OK;
    }
};

HttpClient::HttpClient(HttpOptions options)
    : m_options(options)
{
    InitCurlOnce();
    m_multi = curl_multi_init();
}

HttpClient::~HttpClient()
{
    // Running handles must leave the multi handle before clear() destroys them, and the multi
    // handle goes last. Requests that are still pending are dropped without their callbacks being
    // called.
    for (auto& transfer : m_running)
        curl_multi_remove_handle(Multi(m_multi), transfer->easy);
    m_running.clear();
    curl_multi_cleanup(Multi(m_multi));
}

RequestId HttpClient::Start(HttpRequest request, HttpCallback callback, std::chrono::milliseconds delay)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->id = m_next_id++;
    transfer->request = std::move(request);
    transfer->callback = std::move(callback);
    transfer->due = Clock::now() + delay;
    // Read before the transfer is moved away. A request without delay is set up at once, but its
    // data moves only when Pump() runs.
    RequestId id = transfer->id;
    if (delay.count() > 0)
        m_waiting.push_back(std::move(transfer));
    else
        Begin(std::move(transfer));
    return id;
}

// Takes over the transfer and leaves it in m_running or m_finished without calling its callback.
// The reference to its request stays valid after the move, since only the owning pointer moves.
void HttpClient::Begin(std::unique_ptr<Transfer> transfer)
{
    const HttpRequest& request = transfer->request;
    // A request that must be signed but has no credentials would only be refused by the service; it is
    // not sent at all, so an unconfigured app never talks to the network.
    if (request.signing && (request.signing->access_key_id.empty() || request.signing->secret_access_key.empty())) {
        transfer->response.outcome = HttpOutcome::ProcessingFailed;
        transfer->response.error = "no credentials configured for a signed request; not sent";
        m_finished.push_back(std::move(transfer));
        return;
    }
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    transfer->max_body = m_options.max_body_bytes;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error_buffer);
    // Name resolution timeouts would otherwise use SIGALRM, which is not safe with the audio and video
    // threads of the process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // When the first URL is https, libcurl itself refuses a redirect to http, and the failure is
    // reported with libcurl's own text. A chain that begins on http must be allowed both, which
    // leaves the later step down to BeforeRequest().
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, StartsWithHttps(request.url) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::BeforeRequest);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(m_options.max_redirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, m_options.connect_timeout_seconds);
    // Gives up when the transfer stays below one byte per second for the configured time. There is
    // no limit on the total time, so a slow but steady download may run on.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, m_options.low_speed_timeout_seconds);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host; the peer check alone would accept a valid
    // certificate issued for another host.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_options.ca_file.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_options.ca_file.c_str());
    // "" offers every compression libcurl can undo.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Refuses an announced oversized body before it is read; a body without a length is stopped by the
    // write callback's own count.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_options.max_body_bytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // Methods such as PUT are sent as a POST with the verb replaced, so they carry the body
        // too. A GET's body is ignored.
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // The size must be set before the copy: libcurl then copies exactly that many bytes.
        // Without it the body would end at its first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }

    for (const auto& [name, value] : request.headers)
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    // Large bodies would otherwise wait for a "100 Continue" that some servers never send.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (request.signing) {
        const AwsSigning& signing = *request.signing;
        // For DynamoDB in us-east-1 this gives "aws:amz:us-east-1:dynamodb". libcurl computes the
        // signature itself, taking the user name as the key id and the password as the secret.
        std::string provider = "aws:amz:" + signing.region + ":" + signing.service;
        curl_easy_setopt(easy, CURLOPT_AWS_SIGV4, provider.c_str());
        curl_easy_setopt(easy, CURLOPT_USERNAME, signing.access_key_id.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, signing.secret_access_key.c_str());
    }

    if (curl_multi_add_handle(Multi(m_multi), easy) != CURLM_OK) {
        // Reported like any other failure, from the next Pump(), so the caller never sees a callback
        // run inside Start().
        transfer->response.outcome = HttpOutcome::ConnectionFailed;
        transfer->response.error = "the transfer could not be started";
        curl_easy_cleanup(easy);
        // Cleared so that the destructor does not clean up the same handle again.
        transfer->easy = nullptr;
        m_finished.push_back(std::move(transfer));
        return;
    }
    m_running.push_back(std::move(transfer));
}

// A request is in one list at most, and an unknown or already delivered id changes nothing. The
// callback is destroyed uncalled. Only a running transfer is attached to the multi handle, so only
// that one is detached before it is erased.
void HttpClient::Cancel(RequestId id)
{
    auto matches = [id](const std::unique_ptr<Transfer>& transfer) { return transfer->id == id; };
    std::erase_if(m_waiting, matches);
    std::erase_if(m_finished, matches);
    std::erase_if(m_delivering, matches);
    auto running = std::find_if(m_running.begin(), m_running.end(), matches);
    if (running != m_running.end()) {
        curl_multi_remove_handle(Multi(m_multi), (*running)->easy);
        m_running.erase(running);
    }
}

void HttpClient::StartDueRequests()
{
    auto now = Clock::now();
    std::vector<std::unique_ptr<Transfer>> due;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if ((*it)->due <= now) {
            due.push_back(std::move(*it));
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    // Requests that fall due together begin in the order they were queued, not by their due times.
    for (auto& transfer : due)
        Begin(std::move(transfer));
}

void HttpClient::CollectFinishedTransfers()
{
    int remaining = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(m_multi), &remaining)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Both values are copied out now because the message is no longer valid once its handle is
        // removed from the multi handle.
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        auto it = std::find_if(m_running.begin(), m_running.end(),
            [easy](const std::unique_ptr<Transfer>& transfer) { return transfer->easy == easy; });
        if (it == m_running.end())
            continue;
        std::unique_ptr<Transfer> transfer = std::move(*it);
        m_running.erase(it);
        curl_multi_remove_handle(Multi(m_multi), easy);

        HttpResponse& response = transfer->response;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(transfer->body);

        if (code == CURLE_OK) {
            // A 204 is a success and a 404 an ErrorStatus. Both keep their body, since a service
            // may explain its error there, as DynamoDB does; the failures below clear it because
            // it may be incomplete.
            bool success = response.status >= 200 && response.status < 300;
            response.outcome = success ? HttpOutcome::Success : HttpOutcome::ErrorStatus;
            if (!success)
                response.error = "HTTP status " + std::to_string(response.status);
        } else if (transfer->body_too_large || code == CURLE_FILESIZE_EXCEEDED) {
            response.outcome = HttpOutcome::ProcessingFailed;
            response.error = "the response body is larger than " + std::to_string(m_options.max_body_bytes) + " bytes";
            response.body.clear();
        } else if (transfer->downgrade_refused) {
            response.outcome = HttpOutcome::ConnectionFailed;
            response.error = "a redirect from https to http was refused";
            response.body.clear();
        } else {
            // A body that arrived but cannot be decompressed is a processing failure. Everything
            // else left here, such as a timeout or too many redirects, counts as a failed
            // connection.
            response.outcome = code == CURLE_BAD_CONTENT_ENCODING ? HttpOutcome::ProcessingFailed : HttpOutcome::ConnectionFailed;
            response.error = curl_easy_strerror(code);
            if (transfer->error_buffer[0] != '\0')
                response.error += std::string(": ") + transfer->error_buffer;
            response.body.clear();
        }
        m_finished.push_back(std::move(transfer));
    }
}

// Does one step without waiting for the network. Due requests begin first, so they take part in
// this step, and one that fails in Begin() is reported in this same call.
void HttpClient::Pump()
{
    StartDueRequests();
    int running = 0;
    curl_multi_perform(Multi(m_multi), &running);
    CollectFinishedTransfers();

    // A callback may start or cancel requests, so each finished transfer leaves the list before its
    // callback runs, and Cancel() also reaches the ones still waiting for their turn here.
    m_delivering = std::move(m_finished);
    m_finished.clear();
    while (!m_delivering.empty()) {
        std::unique_ptr<Transfer> transfer = std::move(m_delivering.front());
        m_delivering.erase(m_delivering.begin());
        // The local pointer keeps the callback alive while it runs. A callback must not call
        // Pump(), which would replace m_delivering and lose the results left in it, nor destroy
        // the client, whose list the loop reads again. A request it starts that fails at once
        // waits in m_finished for the next Pump().
        transfer->callback(std::move(transfer->response));
    }
}

// Only sleeps; a Pump() must follow to move data and deliver results. It returns at once when a
// result is already waiting for delivery.
void HttpClient::Wait(std::chrono::milliseconds timeout)
{
    if (!m_finished.empty())
        return;
    if (!m_waiting.empty()) {
        auto next_due = std::min_element(m_waiting.begin(), m_waiting.end(),
            [](const auto& a, const auto& b) { return a->due < b->due; });
        auto until_due = std::chrono::duration_cast<std::chrono::milliseconds>((*next_due)->due - Clock::now());
        // With a timeout of 100 ms, a request due in 30 ms shortens the sleep to 30, and an
        // overdue one makes it 0. The timeout must not be negative, as std::clamp needs its lower
        // bound to be no larger than the upper.
        timeout = std::clamp(until_due, std::chrono::milliseconds(0), timeout);
    }
    curl_multi_poll(Multi(m_multi), nullptr, 0, static_cast<int>(timeout.count()), nullptr);
}

bool HttpClient::Idle() const
{
    // Results in m_delivering are not counted, so inside a callback this can be true while others
    // still wait for their turn.
    return m_waiting.empty() && m_running.empty() && m_finished.empty();
}

}
