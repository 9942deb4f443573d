/*
 * A small HTTP server for tests, which runs on one thread of its own and takes one connection at a
 * time. For each it reads a whole request, records it, asks the handler for a reply, sends that
 * and closes. The handler therefore runs on the server's thread, and whatever it captures must
 * outlive the server. The stop flag is checked between waits, so destruction can cut a stalled
 * reply short.
 */
#include "net/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace test_support {

namespace {

int ListenOnLoopback(int& port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() then reports.
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0)
        throw std::runtime_error("cannot listen on loopback");
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

bool WaitReadable(int fd, int milliseconds)
{
    pollfd entry { fd, POLLIN, 0 };
    return poll(&entry, 1, milliseconds) > 0;
}

std::string Lower(std::string text)
{
    // Takes unsigned char because tolower() is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}

LoopbackHttpServer::LoopbackHttpServer(Handler handler)
    : m_handler(std::move(handler))
{
    m_listener = ListenOnLoopback(m_port);
    // Started last, since the thread uses the listener at once.
    m_thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag ends the loop and the join waits for it; only then may the listener be closed.
    m_stop = true;
    m_thread.join();
    close(m_listener);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<ReceivedRequest> LoopbackHttpServer::requests() const
{
    // Copies under the lock, as the server's thread may be adding a request meanwhile.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackHttpServer::Serve()
{
    while (!m_stop) {
        // The short wait lets an idle server notice the stop flag within about 20 ms.
        if (!WaitReadable(m_listener, 20))
            continue;
        int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        Answer(connection);
        close(connection);
    }
}

void LoopbackHttpServer::Answer(int connection)
{
    // Read the head, then as much body as Content-Length says; give up after a few idle seconds.
    std::string data;
    size_t head_end = std::string::npos;
    size_t body_length = 0;
    auto read_more = [&] {
        if (m_stop || !WaitReadable(connection, 5000))
            return false;
        char buffer[65536];
        ssize_t got = read(connection, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        data.append(buffer, static_cast<size_t>(got));
        return true;
    };
    // The head may arrive in pieces, so the search is repeated after each read. A request that
    // breaks off is dropped without being recorded.
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos)
        if (!read_more())
            return;

    ReceivedRequest request;
    size_t line_end = data.find("\r\n");
    std::string request_line = data.substr(0, line_end);
    size_t space = request_line.find(' ');
    request.method = request_line.substr(0, space);
    // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so this takes 7 - 3 - 1 = 3 characters
    // from position 4: "/ok".
    request.path = request_line.substr(space + 1, request_line.rfind(' ') - space - 1);
    for (size_t at = line_end + 2; at < head_end;) {
        size_t end = data.find("\r\n", at);
        std::string line = data.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[Lower(line.substr(0, colon))] = value;
        }
        at = end + 2;
    }
    if (auto length = request.headers.find("content-length"); length != request.headers.end())
        body_length = std::stoul(length->second);
    // The 4 is the blank line's "\r\n\r\n", which ends the head; part of the body may already have
    // come with it.
    while (data.size() < head_end + 4 + body_length)
        if (!read_more())
            return;
    request.body = data.substr(head_end + 4, body_length);
    {
        // Recorded before the handler runs, so a client that has its answer will find its request
        // in the list. The lock is released first, leaving the handler free to call requests().
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }

    Reply reply = m_handler(request);
    // Sleeps in 10 ms steps so that a long stall ends soon after the stop flag is set.
    for (auto waited = std::chrono::milliseconds(0); waited < reply.stall && !m_stop; waited += std::chrono::milliseconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_stop)
        return;
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        response += name + ": " + value + "\r\n";
    response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    for (size_t sent = 0; sent < response.size();) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up, as after a cancel, into an error instead of a SIGPIPE that would end the
        // test process.
        ssize_t wrote = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            return;
        sent += static_cast<size_t>(wrote);
    }
}

// Binds a port to learn a free number and closes it again, so that a connection to it finds no
// listener.
int UnusedLoopbackPort()
{
    int port = 0;
    int fd = ListenOnLoopback(port);
    close(fd);
    return port;
}

}
