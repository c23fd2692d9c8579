#pragma once
// The wire form of the browser's requests and of the server's answers.
//
// Request:  {"values":[{"f":3,"c":"edit1","v":"text"}],
//            "events":[{"f":3,"c":"edit1","e":"exit"},{"f":3,"c":"btnok","e":"click"}],
//            "answer":{"id":4,"r":6}}
// Answer:   {"ops":[...]} as UiSession::WriteUpdates writes them.
#include <string>

#include "platform/ui/session.h"

namespace balemo::ui {

// Decodes a request; false, with the reason in `error`, when it is malformed.
bool ParseBatch(const std::string& body, Batch& out, std::string& error);

// The answer to send: everything the browser needs since the last answer.
std::string EncodeUpdates(UiSession& session);

}  // namespace balemo::ui
