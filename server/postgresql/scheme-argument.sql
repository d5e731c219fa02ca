-- KVR OC Vezad: the start every script of a scheme shares, included with \ir. Stops at the
-- first error, and refuses to go on without -v scheme=NAME.

\set ON_ERROR_STOP 1
\set QUIET 1
SET client_min_messages = warning;

\if :{?scheme}
\else
  DO $$ BEGIN
    RAISE EXCEPTION 'no scheme name given'
      USING ERRCODE = '22023', HINT = 'psql -v scheme=NAME -f server/postgresql/SCRIPT.sql';
  END $$;
\endif
