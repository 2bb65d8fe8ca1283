#pragma once

// The new-version query: one HTTP GET to the maker's server, sent on the
// caller's thread and waited for in a local event loop that takes no user
// input, so the windows keep painting but nothing can be clicked meanwhile.

#include <QByteArray>
#include <QUrl>

namespace quildor {
struct TApp_State;
}

inline constexpr int Version_Query_Timeout_Ms = 10000;

// Body of the reply to a GET of `url`, or an empty array on any failure: no
// connection, an error or redirect status, or no complete answer within
// `timeoutMs`. HTTP/1.0 manners: the connection closes after the request, no
// cookies are sent or kept, no cache and no redirects are followed.
QByteArray Http_Get_Blocking(const QUrl& url, int timeoutMs = Version_Query_Timeout_Ms);

// Asks the server at `State.Server_Base` for the newest version of
// `State.Software_Code`; true when it names one above `State.Current_Version`.
// A second check started while one waits (a timer tick during a manual check)
// returns false at once.
bool Check_Version(const quildor::TApp_State& State, int timeoutMs = Version_Query_Timeout_Ms);
