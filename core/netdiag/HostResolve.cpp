/*
 * Turns host names into IPv4 addresses and back while keeping the caller's wait bounded.
 * ResolveHostIPv4 settles dotted addresses and hopeless names on the calling thread; whatever
 * remains, like each reverse look-up, goes through RunBounded. That function starts a detached
 * thread and polls for its answer, the stop and the deadline. The two threads share only a
 * LookupState, guarded by its lock and kept alive by whichever lets go last. Addresses are in host
 * byte order outside the socket structures.
 */
#include "core/netdiag/HostResolve.h"
#include "core/netdiag/StopSignal.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr DWORD kWaitSliceMs = 50;
constexpr size_t kMaxHostNameLength = 253;
constexpr size_t kMaxLabelLength = 63;

// What a look-up thread hands back. The waiter may give up first, so the
// thread co-owns it and finishes on its own.
struct LookupState {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  bool found = false;
  std::uint32_t address = 0;
  std::string name;
};

// Runs the look-up on a thread of its own and waits for it within the limit.
// The system's resolver cannot be interrupted; a look-up that outlives its
// waiter ends by itself and only touches the state it co-owns.
std::shared_ptr<LookupState> RunBounded(std::function<void(LookupState&)> lookup, const CStopToken& stop,
                                        DWORD limitMs, HostLookup& outcome)
{
  auto state = std::make_shared<LookupState>();
  std::thread([state, lookup = std::move(lookup)] {
    // The look-up fills a local answer so that the lock is not held during the slow call; the
    // waiter needs that lock to get round its loop and notice a stop or the deadline.
    LookupState answer;
    lookup(answer);
    std::lock_guard<std::mutex> guard(state->lock);
    state->found = answer.found;
    state->address = answer.address;
    state->name = std::move(answer.name);
    state->finished = true;
    state->done.notify_all();
  }).detach();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  std::unique_lock<std::mutex> lock(state->lock);
  for (;;) {
    // A finished answer is tested first, so it wins over a stop or a deadline that falls in the
    // same round.
    if (state->finished) {
      outcome = state->found ? HostLookup::Found : HostLookup::NotFound;
      return state;
    }
    if (stop.IsSet()) {
      outcome = HostLookup::Stopped;
      return state;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      outcome = HostLookup::NotFound;
      return state;
    }
    // The stop does not signal this condition variable, so the wait is cut into slices: a limit of
    // 120 ms gives waits of about 50, 50 and 20 ms. An early wake-up does no harm because the loop
    // tests everything again.
    state->done.wait_for(lock, std::min<std::chrono::steady_clock::duration>(
                                 deadline - now, std::chrono::milliseconds(kWaitSliceMs)));
  }
}

std::string Lowercase(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

} // namespace

bool ParseDottedAddress(const std::string& text, std::uint32_t& address)
{
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1)
    return false;
  address = ntohl(parsed.s_addr);
  return true;
}

bool IsUnresolvableHostName(const std::string& name)
{
  std::string host = Lowercase(name);
  // One trailing dot marks a fully qualified name and is dropped; a second one leaves an empty
  // label, which the loop rejects.
  if (!host.empty() && host.back() == '.')
    host.pop_back();
  if (host.empty() || host.size() > kMaxHostNameLength)
    return true;
  size_t labelStart = 0;
  for (size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      const size_t length = i - labelStart;
      if (length == 0 || length > kMaxLabelLength)
        return true;
      labelStart = i + 1;
      continue;
    }
    const auto c = static_cast<unsigned char>(host[i]);
    // Spaces and control characters never occur in a host name; other bytes
    // may be an internationalised name and are left to the resolver.
    if (c <= ' ' || c == 0x7F)
      return true;
  }
  static const std::string reserved = "invalid";
  // The dot is part of the comparison, so "printer.invalid" matches and "notinvalid" does not; the
  // size test keeps the subtraction from going below zero.
  return host == reserved ||
         (host.size() > reserved.size() && host.compare(host.size() - reserved.size() - 1, std::string::npos,
                                                        "." + reserved) == 0);
}

HostLookup ResolveHostIPv4(const std::string& host, const CStopToken& stop, std::uint32_t& address, DWORD limitMs)
{
  if (ParseDottedAddress(host, address))
    return HostLookup::Found;
  if (IsUnresolvableHostName(host))
    return HostLookup::NotFound;

  HostLookup outcome = HostLookup::NotFound;
  // host is captured by value because the thread may still use it after this function has
  // returned.
  const auto state = RunBounded(
    [host](LookupState& answer) {
      addrinfo hints{};
      hints.ai_family = AF_INET;
      hints.ai_socktype = SOCK_RAW;
      addrinfo* list = nullptr;
      if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list)
        return;
      for (const addrinfo* each = list; each; each = each->ai_next) {
        if (each->ai_family == AF_INET && each->ai_addr) {
          answer.address = ntohl(reinterpret_cast<const sockaddr_in*>(each->ai_addr)->sin_addr.s_addr);
          answer.found = true;
          break;
        }
      }
      ::freeaddrinfo(list);
    },
    stop, limitMs, outcome);
  if (outcome == HostLookup::Found) {
    std::lock_guard<std::mutex> guard(state->lock);
    address = state->address;
  }
  return outcome;
}

std::string ReverseResolveIPv4(std::uint32_t address, const CStopToken& stop, DWORD limitMs)
{
  HostLookup outcome = HostLookup::NotFound;
  const auto state = RunBounded(
    [address](LookupState& answer) {
      sockaddr_in where{};
      where.sin_family = AF_INET;
      where.sin_addr.s_addr = htonl(address);
      char name[NI_MAXHOST] = {};
      // NI_NAMEREQD makes a missing name an error; otherwise the address would come back as dotted
      // text and pass for a name.
      if (::getnameinfo(reinterpret_cast<const sockaddr*>(&where), sizeof where, name, sizeof name, nullptr, 0,
                        NI_NAMEREQD) == 0) {
        answer.name = name;
        answer.found = true;
      }
    },
    stop, limitMs, outcome);
  if (outcome != HostLookup::Found)
    return {};
  std::lock_guard<std::mutex> guard(state->lock);
  return state->name;
}
