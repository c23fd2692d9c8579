-- Token directory: one row per access token, saying where that installation's
-- company database lives, plus one row per auxiliary database.
--
-- id is the token in upper case. The attachments database of a token is the
-- row keyed by the token followed by "_DOCUMENTO". The two help-desk rows are
-- keyed by the scrambled words "helpdesk" and "helpdesk_documento", and every
-- value of those two rows is stored scrambled as well (port included), which
-- is why port_number is text.
-- password holds the scrambled database password; blank means the login's
-- built-in password is used.
CREATE TABLE token (
  id VARCHAR(100) NOT NULL,
  cliente VARCHAR(100),
  port_number VARCHAR(20),
  database_server VARCHAR(200),
  provider_name VARCHAR(50),
  database_name VARCHAR(200),
  user_name VARCHAR(100),
  password VARCHAR(200),
  PRIMARY KEY (id)
);
