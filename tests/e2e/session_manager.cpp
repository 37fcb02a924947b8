// A minimal X11 session manager (XSMP over ICE) for the end-to-end tests: it prints
// "SESSION_MANAGER=<address>" once it listens, takes one command a line on standard input and
// reports what its clients do, one line each, on standard output:
//   logout    asks every client to save for a shutdown, granting any interaction at once; a
//             client that saves successfully is told to die, one that fails cancels it
// Reports: "registered", "interact-request", "save-yourself-done 1|0", "closed".
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs a single-threaded poll loop in which libICE and libSM call back into the functions below.
// IceProcessMessages reads a client's message and dispatches it to the callbacks that newClient
// installed, and these answer the client and print a report. The two lists are the shared state:
// watchConnection keeps the open ICE connections for polling, while newClient adds the session
// clients that "logout" addresses and closeConnection or dropConnection removes them. The handlers
// and the connection watch have to be in place before the first connection is accepted.
std::vector<IceConn> connections;
std::vector<SmsConn> clients;

void report(const char* line) {
    std::printf("%s\n", line);
    // Standard output is fully buffered on a pipe, so without the flush a waiting reader would not
    // see the line.
    std::fflush(stdout);
}

void watchConnection(IceConn connection, IcePointer, Bool opening, IcePointer*) {
    if (opening)
        connections.push_back(connection);
    else
        connections.erase(std::remove(connections.begin(), connections.end(), connection),
                          connections.end());
}

// Only connections over the local socket: the address handed out names no other.
Bool localOnly(char* hostName) {
    return hostName && std::strncmp(hostName, "local/", 6) == 0;
}

// The ID string belongs to the caller once generated, so it is freed after the reply has been
// sent.
Status registerClient(SmsConn client, SmPointer, char*) {
    char* id = SmsGenerateClientID(client);
    const Status status = SmsRegisterClientReply(client, id);
    std::free(id);
    report("registered");
    return status;
}

void InteractRequest(SmsConn client, SmPointer, int) {
    report("interact-request");
    SmsInteract(client);
}

// Nothing is queued behind an interaction, so its end needs no answer; the outcome is taken from
// SaveYourselfDone.
void InteractDone(SmsConn, SmPointer, Bool) {}
// Saves start only from the "logout" command; a client's own request for one is ignored.
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// Granted at once, without waiting for other clients to finish their first phase.
void SaveYourselfPhase2Request(SmsConn client, SmPointer) {
    SmsSaveYourselfPhase2(client);
}

// Each client is answered on its own: a failure sends the cancellation to the client that failed,
// not to the others.
void SaveYourselfDone(SmsConn client, SmPointer, Bool success) {
    report(success ? "save-yourself-done 1" : "save-yourself-done 0");
    if (success)
        SmsDie(client);
    else
        SmsShutdownCancelled(client);
}

void closeConnection(SmsConn client, SmPointer, int count, char** reasons) {
    // Fetched first, because SmsCleanUp frees the client that leads to it.
    IceConn connection = SmsGetIceConnection(client);
    SmFreeReasons(count, reasons);
    clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
    SmsCleanUp(client);
    // With negotiation off, the close takes effect without asking the other side whether it
    // agrees.
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
    report("closed");
}

// The callback owns the array and every property in it. Nothing is stored, which is why
// getProperties returns an empty list.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn client, SmPointer) {
    SmsReturnProperties(client, 0, nullptr);
}

// Called by libSM for each new client. The mask must name every callback filled in here, so a new
// handler needs both an assignment and its mask bit.
Status newClient(SmsConn client, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    clients.push_back(client);
    // A nonzero status accepts the client.
    return 1;
}

// libICE reports an I/O error here and then once more through IceProcessMessages' result;
// the connection is closed there, once.
void ignoreIoError(IceConn) {}

// A client that goes away without a word.
void dropConnection(IceConn connection) {
    for (SmsConn client : clients) {
        if (SmsGetIceConnection(client) == connection) {
            clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
            SmsCleanUp(client);
            report("closed");
            // The erase has invalidated the loop's iterators, so the loop must end here.
            break;
        }
    }
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
}

} // namespace

int main() {
    // A client that has already gone when it is told to die must not take us with it.
    std::signal(SIGPIPE, SIG_IGN);
    char error[256] = {};
    if (!SmsInitialize("Lumidrop tests", "1", newClient, nullptr, localOnly, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    // libICE's default handler exits the process, so one lost client would end the session
    // manager.
    IceSetIOErrorHandler(ignoreIoError);
    IceAddConnectionWatch(watchConnection, nullptr);
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // libICE may listen on several transports; only the local sockets are advertised and polled,
    // though all are freed at the end.
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], localOnly);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(id, "local/", 6) == 0)
            local.push_back(listeners[i]);
        std::free(id);
    }
    if (local.empty()) {
        std::fprintf(stderr, "no local ICE socket\n");
        return 1;
    }
    char* address = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    std::printf("SESSION_MANAGER=%s\n", address);
    std::fflush(stdout);
    std::free(address);

    std::string input;
    for (;;) {
        // Rebuilt on each pass as standard input, then the listeners, then the connections. With
        // one listener and two connections, firstConnection is 2 and the connections sit at 2 and
        // 3.
        std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
        for (IceListenObj listener : local)
            fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        const std::size_t firstConnection = fds.size();
        // A copy, because callbacks change the connections list during the pass while the indexes
        // into fds must keep matching. A connection accepted below is polled from the next pass
        // on.
        const std::vector<IceConn> open = connections;
        for (IceConn connection : open)
            fds.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;

        if (fds[0].revents != 0) {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                break; // the test is done with us
            // A read may end in mid-line: "log" stays in input until "out\n" arrives and completes
            // the command. Unknown commands are dropped silently.
            input.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                const std::string command = input.substr(0, end);
                input.erase(0, end + 1);
                if (command == "logout") {
                    // Asks for a save of both global and local state, with shutdown set, any
                    // interaction allowed and no hurry.
                    for (SmsConn client : clients)
                        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
                }
            }
        }
        for (std::size_t i = 0; i < local.size(); ++i) {
            if (fds[1 + i].revents == 0)
                continue;
            IceAcceptStatus status;
            IceConn connection = IceAcceptConnection(local[i], &status);
            if (connection == nullptr)
                continue;
            // Runs the connection setup to its end; a refused one is dropped.
            IceConnectStatus state;
            while ((state = IceConnectionStatus(connection)) == IceConnectPending) {
                if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            }
            if (state != IceConnectAccepted && state != IceConnectPending)
                IceCloseConnection(connection);
        }
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (fds[firstConnection + i].revents == 0)
                continue;
            // A callback earlier in this pass may have closed this connection, leaving a stale
            // pointer in the copy.
            if (std::find(connections.begin(), connections.end(), open[i]) == connections.end())
                continue;
            // Only an I/O error needs cleaning up here; after an orderly close, closeConnection
            // has already done it.
            if (IceProcessMessages(open[i], nullptr, nullptr) == IceProcessMessagesIOError)
                dropConnection(open[i]);
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
