-- KVR OC Vezad: server objects of one scheme on PostgreSQL.
--
--   psql -v ON_ERROR_STOP=1 -v scheme=VARDOMEX5 -f server/postgresql/install.sql
--
-- Run as a superuser (it creates roles). The scheme NAME becomes a schema and an
-- owner role of the same name in lower case; the shared roles (the operator kvr_user,
-- the exchange login kvrocexportlogin, their groups and the owner of the password
-- change) are created once per cluster. Every role it creates carries a mark (its
-- comment); a role of one of these names without the mark is refused, never adopted.
-- Running it again on an installed scheme keeps all data and brings the objects up to
-- date. No password is set for any role: set them with a verifier (see README.md).

\ir scheme-argument.sql

-- The name travels to the checks as a setting, never as SQL text.
SELECT set_config('kvr.scheme', :'scheme', false) AS ignored \gset

\ir scheme-roles.sql

DO $$
DECLARE
  v_raw   text := current_setting('kvr.scheme');
  v_name  text := lower(v_raw);
  v_role  record;
  v_owner name;
BEGIN
  IF v_raw !~ '^[A-Za-z][A-Za-z0-9_]*$' OR length(v_raw) > 63 THEN
    RAISE EXCEPTION 'install.sql: "%" is no valid scheme name', v_raw
      USING ERRCODE = '42602',
            DETAIL = 'A scheme name is a letter followed by letters, digits or underscores, at most 63 characters.';
  END IF;
  IF v_name IN ('public', 'information_schema')
     OR v_name IN (SELECT rolname FROM kvr_install_roles WHERE shared)
     OR v_name LIKE 'pg\_%' THEN
    RAISE EXCEPTION 'install.sql: "%" is reserved and cannot be a scheme name', v_raw
      USING ERRCODE = '42939';
  END IF;
  -- An existing role is taken only when an earlier run made it for the same purpose.
  FOR v_role IN
    SELECT r.rolname, i.mark, shobj_description(r.oid, 'pg_authid') AS comment
      FROM kvr_install_roles i JOIN pg_roles r USING (rolname)
     ORDER BY i.position
  LOOP
    IF v_role.comment IS DISTINCT FROM v_role.mark THEN
      RAISE EXCEPTION 'install.sql: role "%" exists and was not made by install.sql; it is left alone and nothing was installed', v_role.rolname
        USING ERRCODE = '42710',
              DETAIL = format('Its comment is %s, not "%s".', coalesce(quote_literal(v_role.comment), 'empty'), v_role.mark),
              HINT = CASE WHEN v_role.rolname = v_name
                          THEN 'Choose another scheme name, or drop or rename that role.'
                          ELSE 'Drop or rename that role; if it is one of an earlier installation, check its rights and mark it: COMMENT ON ROLE '
                               || quote_ident(v_role.rolname) || ' IS ' || quote_literal(v_role.mark) || ';' END;
    END IF;
  END LOOP;
  SELECT pg_get_userbyid(nspowner) INTO v_owner FROM pg_namespace WHERE nspname = v_name;
  IF FOUND AND v_owner <> v_name THEN
    RAISE EXCEPTION 'install.sql: schema "%" exists and belongs to "%", not to the scheme owner', v_name, v_owner
      USING ERRCODE = '42P06';
  END IF;
END $$;

SELECT lower(:'scheme') AS s \gset

BEGIN;

-- Roles. Created and marked only when missing; existing ones keep their passwords. Each
-- run takes away what none of them needs; statements run only when there is something
-- to change, so schemes installed side by side do not update the same role at once.
SELECT format('CREATE ROLE %I %s', rolname, CASE WHEN login THEN 'LOGIN' ELSE 'NOLOGIN' END)
       || CASE WHEN createrole THEN ' CREATEROLE' ELSE '' END
       || CASE WHEN member_of IS NULL THEN '' ELSE format(' IN ROLE %I', member_of) END,
       format('COMMENT ON ROLE %I IS %L', rolname, mark)
  FROM kvr_install_roles i
 WHERE NOT EXISTS (SELECT FROM pg_roles r WHERE r.rolname = i.rolname)
 ORDER BY position \gexec
SELECT format('ALTER ROLE %I NOSUPERUSER NOCREATEDB NOREPLICATION NOBYPASSRLS %s %s', rolname,
              CASE WHEN i.createrole THEN 'CREATEROLE' ELSE 'NOCREATEROLE' END,
              CASE WHEN i.login THEN 'LOGIN' ELSE 'NOLOGIN' END)
  FROM kvr_install_roles i JOIN pg_roles r USING (rolname)
 WHERE r.rolsuper OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls
    OR r.rolcreaterole <> i.createrole OR r.rolcanlogin <> i.login \gexec
SELECT format('GRANT %I TO %I', i.member_of, i.rolname)
  FROM kvr_install_roles i
 WHERE i.member_of IS NOT NULL
   AND NOT EXISTS (SELECT FROM pg_auth_members m
                    WHERE m.roleid = to_regrole(i.member_of) AND m.member = to_regrole(i.rolname)) \gexec
-- Memberships granted by hand: a role of the scheme belongs to its own group only (the
-- owner of the password change, from PostgreSQL 16 on, to exchange logins as their
-- admin), and nobody may become the scheme owner or the owner of the password change.
SELECT format('REVOKE %I FROM %I CASCADE', pg_get_userbyid(m.roleid), pg_get_userbyid(m.member))
  FROM pg_auth_members m JOIN kvr_install_roles i ON m.member = to_regrole(i.rolname)
 WHERE m.roleid IS DISTINCT FROM to_regrole(i.member_of)
   AND NOT (i.rolname = 'kvr_login_admin'
            AND EXISTS (SELECT FROM pg_auth_members e
                         WHERE e.member = m.roleid AND e.roleid = 'kvr_exchange_logins'::regrole)) \gexec
SELECT format('REVOKE %I FROM %I CASCADE', pg_get_userbyid(m.roleid), pg_get_userbyid(m.member))
  FROM pg_auth_members m
 WHERE m.roleid IN (to_regrole(:'s'), 'kvr_login_admin'::regrole) \gexec
-- Settings of a role apply to each of its sessions, and a role may set its own: the
-- operator alone could make every later operator session read-only. Those of every
-- database and of this one are taken away.
SELECT CASE WHEN s.setdatabase = 0 THEN format('ALTER ROLE %I RESET ALL', i.rolname)
            ELSE format('ALTER ROLE %I IN DATABASE %I RESET ALL', i.rolname, current_database()) END
  FROM kvr_install_roles i JOIN pg_db_role_setting s ON s.setrole = to_regrole(i.rolname)
 WHERE s.setdatabase IN (0, (SELECT oid FROM pg_database WHERE datname = current_database()))
 ORDER BY i.position, s.setdatabase \gexec

-- From PostgreSQL 16 on, CREATEROLE alone does not let the owner of the password change
-- set the exchange login's password; the admin option on the login does, without its
-- privileges.
SELECT 'GRANT kvrocexportlogin TO kvr_login_admin WITH ADMIN OPTION, INHERIT FALSE, SET FALSE'
 WHERE current_setting('server_version_num')::integer >= 160000
   AND NOT EXISTS (SELECT FROM pg_auth_members
                    WHERE roleid = 'kvrocexportlogin'::regrole AND member = 'kvr_login_admin'::regrole) \gexec

CREATE SCHEMA IF NOT EXISTS :"s" AUTHORIZATION :"s";
REVOKE ALL ON SCHEMA :"s" FROM PUBLIC, kvr_user, kvrocexportlogin;
GRANT USAGE ON SCHEMA :"s" TO kvr_operators, kvr_exchange_logins;

-- Everything below belongs to the scheme owner; the functions keep this search path.
SET LOCAL ROLE :"s";
SET LOCAL search_path = :"s", pg_temp;

------------------------------------------------------------------------------
-- Tables
------------------------------------------------------------------------------

-- One row: emitent and filial of the status bar, the bonus-club switch and the
-- export source set by change_data_source.
CREATE TABLE IF NOT EXISTS kvr_settings (
  id                 boolean PRIMARY KEY DEFAULT true CHECK (id),
  emitent            text    NOT NULL DEFAULT '',
  filial             text    NOT NULL DEFAULT '',
  bonus_club         integer NOT NULL DEFAULT 0 CHECK (bonus_club IN (0, 1)),
  source_data        integer NOT NULL DEFAULT 1 CHECK (source_data IN (0, 1, 2)),
  client_type_export integer NOT NULL DEFAULT 0 CHECK (client_type_export IN (0, 1, 2)),
  source_changed_at  timestamptz,
  source_changed_by  name
);
INSERT INTO kvr_settings (id) VALUES (true) ON CONFLICT DO NOTHING;

CREATE TABLE IF NOT EXISTS kvr_db_version (
  id      boolean PRIMARY KEY DEFAULT true CHECK (id),
  version text NOT NULL
);
INSERT INTO kvr_db_version (id, version) VALUES (true, '2.9.5.0')
  ON CONFLICT (id) DO UPDATE SET version = excluded.version;

-- Exchange parameters. Names are compared exactly (case-sensitive, full length).
-- Values are bytes: Windows-1251 text (what the exchange services read) or, through the
-- _raw functions, any bytes.
CREATE TABLE IF NOT EXISTS kvr_params (
  param_name  text  PRIMARY KEY CHECK (char_length(param_name) BETWEEN 1 AND 255),
  param_value bytea NOT NULL CHECK (octet_length(param_value) <= 1020),
  changed_at  timestamptz NOT NULL DEFAULT now(),
  changed_by  name NOT NULL DEFAULT session_user
);

-- Clients of the data source OC. who: 0 private person, any other value a firm.
CREATE TABLE IF NOT EXISTS oc_clients (
  id            integer PRIMARY KEY,
  who           integer NOT NULL,
  name          varchar(40) NOT NULL,
  e_mail        varchar(100),
  kvr_state     integer NOT NULL DEFAULT 0,
  dogovor       varchar(40),
  note          varchar(100),
  in_work       integer NOT NULL DEFAULT 1,
  export_to_kvr integer CHECK (export_to_kvr IN (0, 1))
);

-- Clients of the data source LNR. client_who: 2 firm, 3 private person.
CREATE TABLE IF NOT EXISTS lnr_clients (
  client_id     integer PRIMARY KEY,
  client_who    integer NOT NULL,
  client_name   varchar(40) NOT NULL,
  e_mail        varchar(100),
  kvr_state     integer NOT NULL DEFAULT 0,
  dogovor       varchar(40),
  descr         varchar(100),
  udalena       integer NOT NULL DEFAULT 0,
  export_to_kvr integer CHECK (export_to_kvr IN (0, 1))
);

CREATE TABLE IF NOT EXISTS services (
  service_id   integer PRIMARY KEY,
  service_name varchar(80) NOT NULL
);

-- Card transactions; client_lnr tells the data source of client_id.
CREATE TABLE IF NOT EXISTS transactions (
  trn_id      bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  client_id   integer  NOT NULL,
  client_lnr  smallint NOT NULL CHECK (client_lnr IN (0, 1)),
  card_number bigint   NOT NULL,
  service_id  integer  NOT NULL,
  trn_date    timestamp NOT NULL,
  volume      numeric(12, 3) NOT NULL DEFAULT 0,
  amount      numeric(14, 2) NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS transactions_client_date
  ON transactions (client_lnr, client_id, trn_date);

-- Transactions waiting for the export service; reload_transactions puts them back.
CREATE TABLE IF NOT EXISTS trn_queue (
  trn_id    bigint PRIMARY KEY REFERENCES transactions ON DELETE CASCADE,
  queued_at timestamptz NOT NULL DEFAULT now(),
  queued_by name NOT NULL DEFAULT session_user
);

-- Requests of the web cabinet. request_state_id: 0 received, 1 accepted, 2 denied.
-- client_lnr tells the data source of client_id; send_state 0: the answer is still
-- to be sent to the web side.
CREATE TABLE IF NOT EXISTS dr_requests (
  dr_request_id    integer PRIMARY KEY,
  client_id        integer  NOT NULL,
  client_lnr       smallint NOT NULL DEFAULT 0 CHECK (client_lnr IN (0, 1)),
  card_number      bigint   NOT NULL,
  service_id       integer  NOT NULL,
  amount           numeric(14, 2) NOT NULL DEFAULT 0,
  date_of          timestamp NOT NULL,
  request_state_id integer NOT NULL DEFAULT 0 CHECK (request_state_id IN (0, 1, 2)),
  cancel_cause_id  integer,
  date_begin       timestamp,
  date_end         timestamp,
  price            numeric(14, 2),
  send_state       integer NOT NULL DEFAULT 0,
  decided_at       timestamptz,
  decided_by       name
);

CREATE TABLE IF NOT EXISTS dd_requests (
  dd_request_id    integer PRIMARY KEY,
  client_id        integer  NOT NULL,
  client_lnr       smallint NOT NULL DEFAULT 0 CHECK (client_lnr IN (0, 1)),
  card_number      bigint   NOT NULL,
  service_id       integer  NOT NULL,
  amount           numeric(14, 2) NOT NULL DEFAULT 0,
  date_of          timestamp NOT NULL,
  request_state_id integer NOT NULL DEFAULT 0 CHECK (request_state_id IN (0, 1, 2)),
  cancel_cause_id  integer,
  date_begin       timestamp,
  date_end         timestamp,
  price            numeric(14, 2),
  send_state       integer NOT NULL DEFAULT 0,
  decided_at       timestamptz,
  decided_by       name
);

-- OIL requests carry the requested start; cancel_cause_name is the server's own
-- reason text, which the console prefers to the decoded code.
CREATE TABLE IF NOT EXISTS oil_requests (
  oil_request_id    integer PRIMARY KEY,
  client_id         integer  NOT NULL,
  client_lnr        smallint NOT NULL DEFAULT 0 CHECK (client_lnr IN (0, 1)),
  card_number       bigint   NOT NULL,
  service_id        integer  NOT NULL,
  amount            numeric(14, 2) NOT NULL DEFAULT 0,
  date_of           timestamp NOT NULL,
  request_state_id  integer NOT NULL DEFAULT 0 CHECK (request_state_id IN (0, 1, 2)),
  cancel_cause_id   integer,
  cancel_cause_name varchar(255),
  date_begin        timestamp,
  date_end          timestamp,
  send_state        integer NOT NULL DEFAULT 0,
  decided_at        timestamptz,
  decided_by        name
);

-- Online limit requests of cards. limit_type: 0 count, 1 sum, 2 by service.
CREATE TABLE IF NOT EXISTS ilo_card_requests (
  request_id       integer PRIMARY KEY,
  client_id        integer  NOT NULL,
  client_lnr       smallint NOT NULL DEFAULT 0 CHECK (client_lnr IN (0, 1)),
  card_number      bigint   NOT NULL,
  service_id       integer  NOT NULL,
  limit_type       integer  NOT NULL,
  daily_limit      numeric(14, 2),
  weekly_limit     numeric(14, 2),
  monthly_limit    numeric(14, 2),
  date_of          timestamp NOT NULL,
  request_state_id integer NOT NULL DEFAULT 0 CHECK (request_state_id IN (0, 1, 2)),
  cancel_cause_id  integer,
  send_state       integer NOT NULL DEFAULT 0,
  decided_at       timestamptz,
  decided_by       name
);

-- Acceptance parameters of requests; a missing one reads as 0 in the console.
CREATE TABLE IF NOT EXISTS dr_params (
  dr_param_name  varchar(255) PRIMARY KEY CHECK (dr_param_name <> ''),
  dr_param_value numeric NOT NULL
);

-- Rows marked in report lists, per report run (guid) and list.
CREATE UNLOGGED TABLE IF NOT EXISTS order_lines_report (
  guid_service varchar(255) NOT NULL,
  query_name   varchar(255) NOT NULL,
  rowid_query  varchar(255) NOT NULL,
  marked_at    timestamptz NOT NULL DEFAULT now(),
  marked_by    name NOT NULL DEFAULT session_user,
  PRIMARY KEY (guid_service, query_name, rowid_query)
);

------------------------------------------------------------------------------
-- Views read by the console
------------------------------------------------------------------------------

CREATE OR REPLACE VIEW v_kvr_clients AS
  SELECT id, who, name, e_mail, kvr_state, dogovor, note, in_work, export_to_kvr
    FROM oc_clients;

CREATE OR REPLACE VIEW v_kvr_lnr_clients AS
  SELECT client_id, client_who, client_name, e_mail, kvr_state, dogovor, descr,
         udalena, export_to_kvr
    FROM lnr_clients;

CREATE OR REPLACE VIEW v_kvr_is_bonus AS
  SELECT bonus_club FROM kvr_settings;

CREATE OR REPLACE VIEW v_kvr_oc_version_db AS
  SELECT version FROM kvr_db_version;

CREATE OR REPLACE VIEW v_kvr_oc_dr_params AS
  SELECT dr_param_name, dr_param_value FROM dr_params;

-- Both data sources with the client type as the console numbers it (1 firm, 2 private
-- person). Internal: read by the request views, granted to nobody.
CREATE OR REPLACE VIEW kvr_all_clients AS
  SELECT id AS client_id, 0 AS client_lnr, name AS client_name,
         CASE WHEN who = 0 THEN 2 ELSE 1 END AS client_type
    FROM oc_clients
  UNION ALL
  SELECT client_id, 1, client_name, client_who - 1
    FROM lnr_clients;

CREATE OR REPLACE VIEW v_kvr_oc_dr_request AS
  SELECT r.dr_request_id, r.client_id, c.client_name, coalesce(c.client_type, 0) AS client_type,
         r.card_number, r.service_id, s.service_name, r.amount, r.date_of,
         r.request_state_id, r.cancel_cause_id, r.date_begin, r.date_end, r.send_state,
         r.price, r.client_lnr
    FROM dr_requests r
    LEFT JOIN kvr_all_clients c ON c.client_id = r.client_id AND c.client_lnr = r.client_lnr
    LEFT JOIN services s ON s.service_id = r.service_id;

CREATE OR REPLACE VIEW v_kvr_oc_dd_request AS
  SELECT r.dd_request_id, r.client_id, c.client_name, coalesce(c.client_type, 0) AS client_type,
         r.card_number, r.service_id, s.service_name, r.amount, r.date_of,
         r.request_state_id, r.cancel_cause_id, r.date_begin, r.date_end, r.send_state,
         r.price, r.client_lnr
    FROM dd_requests r
    LEFT JOIN kvr_all_clients c ON c.client_id = r.client_id AND c.client_lnr = r.client_lnr
    LEFT JOIN services s ON s.service_id = r.service_id;

CREATE OR REPLACE VIEW v_kvr_oc_oil_request AS
  SELECT r.oil_request_id, r.client_id, c.client_name, coalesce(c.client_type, 0) AS client_type,
         r.card_number, r.service_id, s.service_name, r.amount, r.date_of,
         r.request_state_id, r.cancel_cause_id, r.cancel_cause_name,
         r.date_begin, r.date_end, r.send_state, r.client_lnr
    FROM oil_requests r
    LEFT JOIN kvr_all_clients c ON c.client_id = r.client_id AND c.client_lnr = r.client_lnr
    LEFT JOIN services s ON s.service_id = r.service_id;

CREATE OR REPLACE VIEW v_kvr_oc_ilo_card_request AS
  SELECT r.request_id, r.client_id, c.client_name, coalesce(c.client_type, 0) AS client_type,
         r.card_number, r.service_id, s.service_name, r.limit_type,
         r.daily_limit, r.weekly_limit, r.monthly_limit, r.date_of,
         r.request_state_id, r.cancel_cause_id, r.send_state, r.client_lnr
    FROM ilo_card_requests r
    LEFT JOIN kvr_all_clients c ON c.client_id = r.client_id AND c.client_lnr = r.client_lnr
    LEFT JOIN services s ON s.service_id = r.service_id;

------------------------------------------------------------------------------
-- Package KVR_EXPORT_OUT_PACK: one function per member, named package$member.
-- All run as the scheme owner with the search path fixed at creation.
------------------------------------------------------------------------------

-- Internal: refuses a missing or overlong parameter name.
CREATE OR REPLACE FUNCTION kvr$check_param_name(p_param text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path FROM CURRENT AS $f$
BEGIN
  IF p_param IS NULL OR p_param = '' THEN
    RAISE EXCEPTION 'parameter name is empty' USING ERRCODE = '22004';
  END IF;
  IF char_length(p_param) > 255 THEN
    RAISE EXCEPTION 'parameter name has % characters; at most 255 are allowed', char_length(p_param)
      USING ERRCODE = '22001';
  END IF;
END $f$;

-- Internal: checks that a number argument is present and whole.
CREATE OR REPLACE FUNCTION kvr$whole(p_value numeric, p_arg text) RETURNS integer
LANGUAGE plpgsql IMMUTABLE SET search_path FROM CURRENT AS $f$
BEGIN
  IF p_value IS NULL THEN
    RAISE EXCEPTION 'argument % is null', p_arg USING ERRCODE = '22004';
  END IF;
  IF p_value <> trunc(p_value) OR abs(p_value) > 2147483647 THEN
    RAISE EXCEPTION 'argument % must be a whole number, got %', p_arg, p_value USING ERRCODE = '22023';
  END IF;
  RETURN p_value::integer;
END $f$;

-- Internal: the Windows-1251 bytes of a parameter as text and back, the one stored form
-- every member shares. PostgreSQL's table leaves byte 0x98 unassigned; it stands for
-- U+0098, as the console and Windows read it, so every byte but zero has a character.
CREATE OR REPLACE FUNCTION kvr$param_text(p_param text, p_bytes bytea) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path FROM CURRENT AS $f$
DECLARE
  v_rest bytea := p_bytes;
  v_text text := '';
  v_at   integer;
BEGIN
  IF p_bytes IS NULL THEN
    RETURN NULL;
  END IF;
  IF position('\x00'::bytea IN p_bytes) > 0 THEN
    RAISE EXCEPTION 'parameter "%" holds a zero byte and cannot be read as text', p_param
      USING ERRCODE = '22021', HINT = 'Read it with kvr_export_out_pack$get_kvr_param_raw.';
  END IF;
  LOOP
    v_at := position('\x98'::bytea IN v_rest);
    EXIT WHEN v_at = 0;
    v_text := v_text || convert_from(substring(v_rest FROM 1 FOR v_at - 1), 'WIN1251') || chr(152);
    v_rest := substring(v_rest FROM v_at + 1);
  END LOOP;
  RETURN v_text || convert_from(v_rest, 'WIN1251');
END $f$;

CREATE OR REPLACE FUNCTION kvr$param_bytes(p_param text, p_text text) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE SET search_path FROM CURRENT AS $f$
DECLARE
  v_rest  text := p_text;
  v_bytes bytea := '';
  v_at    integer;
BEGIN
  LOOP
    v_at := position(chr(152) IN v_rest);
    EXIT WHEN v_at = 0;
    v_bytes := v_bytes || convert_to(substring(v_rest FROM 1 FOR v_at - 1), 'WIN1251') || '\x98'::bytea;
    v_rest := substring(v_rest FROM v_at + 1);
  END LOOP;
  RETURN v_bytes || convert_to(v_rest, 'WIN1251');
EXCEPTION WHEN untranslatable_character THEN
  RAISE EXCEPTION 'value of parameter "%" has a character that Windows-1251 lacks', p_param
    USING ERRCODE = '22P05', HINT = 'The exchange services read parameters in the Windows-1251 code page.';
END $f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$get_kvr_param(p_param text, OUT p_value text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT kvr$param_text(p_param, (SELECT param_value FROM kvr_params WHERE param_name = p_param));
$f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$set_kvr_param(p_param text, p_value text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
BEGIN
  PERFORM kvr$check_param_name(p_param);
  IF char_length(p_value) > 255 THEN
    RAISE EXCEPTION 'value of parameter "%" has % characters; at most 255 are allowed',
      p_param, char_length(p_value) USING ERRCODE = '22001';
  END IF;
  INSERT INTO kvr_params AS p (param_name, param_value)
    VALUES (p_param, kvr$param_bytes(p_param, coalesce(p_value, '')))
    ON CONFLICT (param_name) DO UPDATE
      SET param_value = excluded.param_value, changed_at = now(), changed_by = session_user;
END $f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$get_kvr_param_raw(p_param text, OUT p_value bytea)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT (SELECT param_value FROM kvr_params WHERE param_name = p_param);
$f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$set_kvr_param_raw(p_param text, p_value bytea) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
BEGIN
  PERFORM kvr$check_param_name(p_param);
  IF octet_length(p_value) > 255 THEN
    RAISE EXCEPTION 'value of parameter "%" has % bytes; at most 255 are allowed',
      p_param, octet_length(p_value) USING ERRCODE = '22001';
  END IF;
  INSERT INTO kvr_params AS p (param_name, param_value)
    VALUES (p_param, coalesce(p_value, ''::bytea))
    ON CONFLICT (param_name) DO UPDATE
      SET param_value = excluded.param_value, changed_at = now(), changed_by = session_user;
END $f$;

-- p_source_value: 1 OC, 2 LNR, 0 both; p_cl_type_value: 1 firms, 2 private persons, 0 all.
CREATE OR REPLACE FUNCTION kvr_export_out_pack$change_data_source(p_source_value numeric, p_cl_type_value numeric)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
DECLARE
  v_source integer := kvr$whole(p_source_value, 'p_source_value');
  v_type   integer := kvr$whole(p_cl_type_value, 'p_cl_type_value');
BEGIN
  IF v_source NOT IN (0, 1, 2) THEN
    RAISE EXCEPTION 'unknown data source %; expected 0 (both), 1 (OC) or 2 (LNR)', v_source
      USING ERRCODE = '22023';
  END IF;
  IF v_type NOT IN (0, 1, 2) THEN
    RAISE EXCEPTION 'unknown client type %; expected 0 (all), 1 (firms) or 2 (private persons)', v_type
      USING ERRCODE = '22023';
  END IF;
  UPDATE kvr_settings
     SET source_data = v_source, client_type_export = v_type,
         source_changed_at = now(), source_changed_by = session_user;
END $f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$check_lnr(OUT result integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT CASE WHEN EXISTS (SELECT FROM lnr_clients) THEN 1 ELSE 0 END;
$f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$gv_emitent(OUT gv_emitent text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT (SELECT emitent FROM kvr_settings);
$f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$gv_filial(OUT gv_filial text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT (SELECT filial FROM kvr_settings);
$f$;

-- Internal: refuses a client that is not in the list, by number, data source and
-- client type as the list shows them (1 firm, 2 private person).
CREATE OR REPLACE FUNCTION kvr$check_client(p_client_id integer, p_who integer, p_lnr integer) RETURNS void
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT AS $f$
BEGIN
  IF p_lnr NOT IN (0, 1) THEN
    RAISE EXCEPTION 'unknown data source %; expected 0 (OC) or 1 (LNR)', p_lnr USING ERRCODE = '22023';
  END IF;
  IF NOT EXISTS (SELECT FROM kvr_all_clients
                  WHERE client_id = p_client_id AND client_lnr = p_lnr AND client_type = p_who) THEN
    RAISE EXCEPTION 'client % of type % not found in data source %', p_client_id, p_who,
      CASE p_lnr WHEN 0 THEN 'OC' ELSE 'LNR' END USING ERRCODE = 'P0002';
  END IF;
END $f$;

-- Queues the client's transactions of the period [p_date_begin, p_date_end] for
-- export again; trn_count is how many transactions that were. The numbers are numeric,
-- as the console sends them, so that a fraction is refused rather than rounded by the
-- cast to integer (earlier installs took integers).
DROP FUNCTION IF EXISTS kvr_export_out_pack$reload_transactions(integer, integer, integer, timestamptz, timestamptz);
CREATE OR REPLACE FUNCTION kvr_export_out_pack$reload_transactions(
  p_client_id numeric, p_client_who numeric, p_client_lnr numeric,
  p_date_begin timestamptz, p_date_end timestamptz, OUT trn_count integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
DECLARE
  v_id  integer := kvr$whole(p_client_id, 'p_client_id');
  v_who integer := kvr$whole(p_client_who, 'p_client_who');
  v_lnr integer := kvr$whole(p_client_lnr, 'p_client_lnr');
BEGIN
  IF p_date_begin IS NULL OR p_date_end IS NULL THEN
    RAISE EXCEPTION 'reload_transactions: no argument may be null' USING ERRCODE = '22004';
  END IF;
  IF p_date_end < p_date_begin THEN
    RAISE EXCEPTION 'reload_transactions: the period ends (%) before it begins (%)', p_date_end, p_date_begin
      USING ERRCODE = '22023';
  END IF;
  PERFORM kvr$check_client(v_id, v_who, v_lnr);
  WITH queued AS (
    INSERT INTO trn_queue (trn_id)
    SELECT t.trn_id FROM transactions t
     WHERE t.client_lnr = v_lnr AND t.client_id = v_id
       AND t.trn_date >= p_date_begin AND t.trn_date <= p_date_end
    ON CONFLICT (trn_id) DO UPDATE SET queued_at = now(), queued_by = session_user
    RETURNING 1)
  SELECT count(*) INTO trn_count FROM queued;
END $f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$set_export_to_web(
  p_client_id numeric, p_who numeric, p_is_lnr numeric, p_export_status numeric) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
DECLARE
  v_id     integer := kvr$whole(p_client_id, 'p_client_id');
  v_who    integer := kvr$whole(p_who, 'p_who');
  v_lnr    integer := kvr$whole(p_is_lnr, 'p_is_lnr');
  v_status integer := kvr$whole(p_export_status, 'p_export_status');
BEGIN
  IF v_status NOT IN (0, 1) THEN
    RAISE EXCEPTION 'export status must be 0 or 1, got %', v_status USING ERRCODE = '22023';
  END IF;
  PERFORM kvr$check_client(v_id, v_who, v_lnr);
  IF v_lnr = 0 THEN
    UPDATE oc_clients SET export_to_kvr = v_status WHERE id = v_id;
  ELSE
    UPDATE lnr_clients SET export_to_kvr = v_status WHERE client_id = v_id;
  END IF;
END $f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$set_dr_params(p_param_name text, p_param_value numeric)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
BEGIN
  PERFORM kvr$check_param_name(p_param_name);
  IF p_param_value IS NULL THEN
    RAISE EXCEPTION 'value of request parameter "%" is null', p_param_name USING ERRCODE = '22004';
  END IF;
  INSERT INTO dr_params (dr_param_name, dr_param_value) VALUES (p_param_name, p_param_value)
    ON CONFLICT (dr_param_name) DO UPDATE SET dr_param_value = excluded.dr_param_value;
END $f$;

-- Internal: moves one request of kind dr, dd or oil from state 0 to p_state.
-- Accepting sets the period (and the price of dr and dd); denying sets reason 5
-- "denied by the administrator", which every kind knows. A request that is no longer
-- in state 0 stays as it is; an unknown number is an error.
CREATE OR REPLACE FUNCTION kvr$decide_request(
  p_kind text, p_request_id integer, p_state integer,
  p_date_begin date, p_date_end date, p_price numeric) RETURNS void
LANGUAGE plpgsql SET search_path FROM CURRENT AS $f$
DECLARE
  v_table  text := p_kind || '_requests';
  v_idcol  text := p_kind || '_request_id';
  v_set    text;
  v_rows   integer;
BEGIN
  IF p_kind NOT IN ('dr', 'dd', 'oil') THEN
    RAISE EXCEPTION 'unknown request kind %', p_kind USING ERRCODE = '22023';
  END IF;
  IF p_request_id IS NULL THEN
    RAISE EXCEPTION '% request: the request number is null', upper(p_kind) USING ERRCODE = '22004';
  END IF;
  IF p_state = 1 THEN
    IF p_date_begin IS NULL OR p_date_end IS NULL OR (p_kind <> 'oil' AND p_price IS NULL) THEN
      RAISE EXCEPTION '% request %: period and price are required to accept it', upper(p_kind), p_request_id
        USING ERRCODE = '22004';
    END IF;
    IF p_date_end < p_date_begin THEN
      RAISE EXCEPTION '% request %: the period ends (%) before it begins (%)',
        upper(p_kind), p_request_id, p_date_end, p_date_begin USING ERRCODE = '22023';
    END IF;
    v_set := 'request_state_id = 1, cancel_cause_id = NULL, date_begin = $2, date_end = $3'
          || CASE WHEN p_kind = 'oil' THEN ', cancel_cause_name = NULL' ELSE ', price = $4' END;
  ELSE
    v_set := 'request_state_id = 2, cancel_cause_id = 5'
          || CASE WHEN p_kind = 'oil' THEN ', cancel_cause_name = NULL' ELSE '' END;
  END IF;
  EXECUTE format('UPDATE %I SET %s, send_state = 0, decided_at = now(), decided_by = session_user'
                 ' WHERE %I = $1 AND request_state_id = 0', v_table, v_set, v_idcol)
    USING p_request_id, p_date_begin, p_date_end, p_price;
  GET DIAGNOSTICS v_rows = ROW_COUNT;
  IF v_rows = 0 THEN
    EXECUTE format('SELECT count(*) FROM %I WHERE %I = $1', v_table, v_idcol)
      INTO v_rows USING p_request_id;
    IF v_rows = 0 THEN
      RAISE EXCEPTION '% request % not found', upper(p_kind), p_request_id USING ERRCODE = 'P0002';
    END IF;
  END IF;
END $f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$dr_request_confirm(
  p_request_id integer, p_date_begin date, p_date_end date, p_price numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT kvr$decide_request('dr', p_request_id, 1, p_date_begin, p_date_end, p_price);
$f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$dd_request_confirm(
  p_request_id integer, p_date_begin date, p_date_end date, p_price numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT kvr$decide_request('dd', p_request_id, 1, p_date_begin, p_date_end, p_price);
$f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$oil_request_confirm(
  p_request_id integer, p_date_begin date, p_date_end date) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT kvr$decide_request('oil', p_request_id, 1, p_date_begin, p_date_end, NULL);
$f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$dr_request_deny(p_request_id integer) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT kvr$decide_request('dr', p_request_id, 2, NULL, NULL, NULL);
$f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$dd_request_deny(p_request_id integer) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT kvr$decide_request('dd', p_request_id, 2, NULL, NULL, NULL);
$f$;

CREATE OR REPLACE FUNCTION kvr_export_out_pack$oil_request_deny(p_request_id integer) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  SELECT kvr$decide_request('oil', p_request_id, 2, NULL, NULL, NULL);
$f$;

------------------------------------------------------------------------------
-- Package TEMP_SELECT_PACK: marks of report lists.
------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION temp_select_pack$ins_order_lines_report(
  p_guid_service text, p_query_name text, p_rowid_query text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
BEGIN
  IF p_guid_service IS NULL OR p_query_name IS NULL OR p_rowid_query IS NULL THEN
    RAISE EXCEPTION 'ins_order_lines_report: no argument may be null' USING ERRCODE = '22004';
  END IF;
  INSERT INTO order_lines_report (guid_service, query_name, rowid_query)
    VALUES (p_guid_service, p_query_name, p_rowid_query)
    ON CONFLICT DO NOTHING;
END $f$;

CREATE OR REPLACE FUNCTION temp_select_pack$del_order_lines_report(
  p_guid_service text, p_query_name text, p_rowid_query text) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
  DELETE FROM order_lines_report
   WHERE guid_service = p_guid_service AND query_name = p_query_name AND rowid_query = p_rowid_query;
$f$;

-- The rest runs as superuser: grants and revokes act as the owner of each object would.
RESET ROLE;

------------------------------------------------------------------------------
-- Privileges: nothing for PUBLIC; the operators read views and call the package
-- members; the exchange logins read views and parameters. Granted to the groups only,
-- so a login holds no right of its own.
------------------------------------------------------------------------------

-- Start from nothing on every run, so a grant made by hand does not survive an update.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA :"s" FROM PUBLIC, kvr_user, kvrocexportlogin, kvr_operators, kvr_exchange_logins;
REVOKE ALL ON ALL TABLES IN SCHEMA :"s" FROM PUBLIC, kvr_user, kvrocexportlogin, kvr_operators, kvr_exchange_logins;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA :"s" FROM PUBLIC, kvr_user, kvrocexportlogin, kvr_operators, kvr_exchange_logins;

GRANT SELECT ON
  v_kvr_clients, v_kvr_lnr_clients, v_kvr_is_bonus, v_kvr_oc_version_db, v_kvr_oc_dr_params,
  v_kvr_oc_dr_request, v_kvr_oc_dd_request, v_kvr_oc_oil_request, v_kvr_oc_ilo_card_request
  TO kvr_operators, kvr_exchange_logins;

GRANT EXECUTE ON FUNCTION
  kvr_export_out_pack$get_kvr_param, kvr_export_out_pack$set_kvr_param,
  kvr_export_out_pack$get_kvr_param_raw, kvr_export_out_pack$set_kvr_param_raw,
  kvr_export_out_pack$change_data_source, kvr_export_out_pack$check_lnr,
  kvr_export_out_pack$gv_emitent, kvr_export_out_pack$gv_filial,
  kvr_export_out_pack$reload_transactions, kvr_export_out_pack$set_export_to_web,
  kvr_export_out_pack$set_dr_params,
  kvr_export_out_pack$dr_request_confirm, kvr_export_out_pack$dd_request_confirm,
  kvr_export_out_pack$oil_request_confirm,
  kvr_export_out_pack$dr_request_deny, kvr_export_out_pack$dd_request_deny,
  kvr_export_out_pack$oil_request_deny,
  temp_select_pack$ins_order_lines_report, temp_select_pack$del_order_lines_report
  TO kvr_operators;

GRANT EXECUTE ON FUNCTION
  kvr_export_out_pack$get_kvr_param, kvr_export_out_pack$get_kvr_param_raw,
  kvr_export_out_pack$check_lnr, kvr_export_out_pack$gv_emitent, kvr_export_out_pack$gv_filial
  TO kvr_exchange_logins;

------------------------------------------------------------------------------
-- Package KVR_LOGIN_PACK: the exchange login's new password. Owned by kvr_login_admin,
-- which cannot log in and whom nobody can become; it holds CREATEROLE for this alone.
------------------------------------------------------------------------------

-- p_verifier is a SCRAM-SHA-256 verifier computed on the client, so the password itself
-- never reaches the server or its log. Only a direct member of kvr_exchange_logins that
-- has no right of its own is changed. What a login may make by working counts for
-- nothing: large objects and the temporary objects of its sessions. Everything else it
-- owns or holds is named in the refusal, so the operator knows what to take back.
CREATE OR REPLACE FUNCTION kvr_login_pack$change_password(p_login text, p_verifier text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  v_role  pg_roles%ROWTYPE;
  v_group oid := to_regrole('kvr_exchange_logins');
  v_admin oid := to_regrole('kvr_login_admin');
  v_parts text[];
  v_found text[];
BEGIN
  IF p_verifier IS NULL OR p_verifier = '' THEN
    RAISE EXCEPTION 'the new password of "%" is empty', p_login USING ERRCODE = '22004';
  END IF;
  v_parts := regexp_match(p_verifier,
    '^SCRAM-SHA-256\$([1-9][0-9]{3,6}):([A-Za-z0-9+/]+={0,2})\$([A-Za-z0-9+/]{43}=):([A-Za-z0-9+/]{43}=)$');
  IF v_parts IS NULL OR length(decode(v_parts[2], 'base64')) < 8 THEN
    RAISE EXCEPTION 'the new password of "%" is no SCRAM-SHA-256 verifier', p_login
      USING ERRCODE = '22023',
            HINT = 'Send SCRAM-SHA-256$<iterations>:<salt>$<stored key>:<server key>, computed on the client; never the password.';
  END IF;
  SELECT * INTO v_role FROM pg_roles WHERE rolname = p_login;
  IF NOT FOUND OR v_group IS NULL
     OR NOT EXISTS (SELECT FROM pg_auth_members WHERE roleid = v_group AND member = v_role.oid) THEN
    RAISE EXCEPTION 'role "%" is no exchange login; its password is not changed here', p_login
      USING ERRCODE = '42501';
  END IF;

  SELECT array_agg(what ORDER BY kind, what) INTO v_found FROM (
    SELECT 1 AS kind, 'attribute ' || a AS what
      FROM unnest(ARRAY['SUPERUSER', 'CREATEROLE', 'CREATEDB', 'REPLICATION', 'BYPASSRLS'],
                  ARRAY[v_role.rolsuper, v_role.rolcreaterole, v_role.rolcreatedb,
                        v_role.rolreplication, v_role.rolbypassrls]) AS t(a, held)
     WHERE held
    UNION ALL
    SELECT 2, format('member of role %I', pg_get_userbyid(roleid))
      FROM pg_auth_members WHERE member = v_role.oid AND roleid <> v_group
    UNION ALL
    -- kvr_login_admin holds the admin option on the login from PostgreSQL 16 on.
    SELECT 2, format('role %I is its member', pg_get_userbyid(member))
      FROM pg_auth_members WHERE roleid = v_role.oid AND member IS DISTINCT FROM v_admin
    UNION ALL
    -- Here and in the shared catalogs each entry is named; an object that went away
    -- meanwhile has no name and no longer counts.
    SELECT 3, CASE d.deptype WHEN 'o' THEN 'owns ' WHEN 'a' THEN 'privilege on '
                             WHEN 'i' THEN 'initial privilege on ' WHEN 'r' THEN 'named in '
                             ELSE format('dependency %s on ', d.deptype) END || o.description
      FROM pg_shdepend d
     CROSS JOIN LATERAL (SELECT pg_describe_object(d.classid, d.objid, d.objsubid) AS description,
                                (pg_identify_object(d.classid, d.objid, d.objsubid)).schema AS nspname) o
     WHERE d.refclassid = 'pg_authid'::regclass AND d.refobjid = v_role.oid
       AND d.dbid IN (0, (SELECT oid FROM pg_database WHERE datname = current_database()))
       AND d.classid <> 'pg_largeobject'::regclass
       AND o.description IS NOT NULL
       AND coalesce(o.nspname, '') !~ '^pg_(toast_)?temp_[0-9]+$'
    UNION ALL
    -- Another database's objects cannot be named (nor told temporary) from here: counted.
    SELECT 4, format('%s object(s) or privilege(s) in database %I', e.entries, db.datname)
      FROM (SELECT d.dbid, count(*) AS entries
              FROM pg_shdepend d
             WHERE d.refclassid = 'pg_authid'::regclass AND d.refobjid = v_role.oid
               AND d.dbid NOT IN (0, (SELECT oid FROM pg_database WHERE datname = current_database()))
               AND d.classid <> 'pg_largeobject'::regclass
             GROUP BY d.dbid) e
      JOIN pg_database db ON db.oid = e.dbid
  ) found;
  IF v_found IS NOT NULL THEN
    RAISE EXCEPTION 'role "%" has rights of its own: %', p_login,
      array_to_string(v_found[1:10], '; ')
      || CASE WHEN cardinality(v_found) > 10 THEN format('; and %s more', cardinality(v_found) - 10) ELSE '' END
      USING ERRCODE = '42501',
            DETAIL = 'Its password is not changed here: an exchange login holds no attribute, object, privilege or membership but its group''s (large objects and temporary objects aside).',
            HINT = 'Take back or drop what is listed, then change the password again.';
  END IF;
  EXECUTE format('ALTER ROLE %I PASSWORD %L', v_role.rolname, p_verifier);
END $f$;

ALTER FUNCTION kvr_login_pack$change_password(text, text) OWNER TO kvr_login_admin;
REVOKE ALL ON FUNCTION kvr_login_pack$change_password(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kvr_login_pack$change_password(text, text) TO kvr_operators;

COMMIT;
DROP TABLE kvr_install_roles;

\unset QUIET
\echo install.sql: scheme :s installed
