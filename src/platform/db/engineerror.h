#pragma once
#include "platform/db/errors.h"

namespace balemo::db {

// A failure in the database engine's own words (or the connection's), for
// the server log only; what the user reads is said in other words.
class EngineError : public DbError {
 public:
  using DbError::DbError;
};

// The server cannot be reached, or dropped the link (restarted, the session
// ended by an administrator); what() says where.
class LinkLostError : public EngineError {
 public:
  using EngineError::EngineError;
};

}  // namespace balemo::db
