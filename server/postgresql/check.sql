-- KVR OC Vezad: self-check of an installed scheme with demo data.
--
--   psql -v scheme=VARDOMEX5 -f server/postgresql/check.sql
--
-- Run as a superuser after demo-data.sql with at least one OC and one LNR client and
-- twelve requests. The scheme's roles must carry no settings of their own. The checks
-- run as kvr_user (SET ROLE), so they also prove the operator's privileges; the last
-- ones check the logins' rights: no server-wide attribute, no membership beyond their
-- group, and an operator that can neither grant itself a role, run a server program,
-- nor set any password but the exchange login's. Everything happens in one transaction
-- that is rolled back: the scheme is left as it was. The first failing check stops the
-- script with an error.

\ir scheme-argument.sql
SELECT set_config('kvr.scheme', :'scheme', false) \gset
DO $$ BEGIN
  IF current_setting('kvr.scheme') !~ '^[A-Za-z][A-Za-z0-9_]*$' THEN
    RAISE EXCEPTION 'check.sql: "%" is no valid scheme name', current_setting('kvr.scheme');
  END IF;
END $$;
SELECT lower(:'scheme') AS s \gset
\ir scheme-roles.sql

-- Settings of a role reach its logins only, never SET ROLE below: read from the catalog.
\echo check: no settings of its own on any role of the scheme
DO $$
DECLARE
  v_found text;
BEGIN
  SELECT string_agg(format('role %s has %s (%s)', i.rolname, c.setting,
                           CASE WHEN s.setdatabase = 0 THEN 'every database'
                                ELSE 'database ' || quote_ident(current_database()) END),
                    '; ' ORDER BY i.position, s.setdatabase, c.setting)
    INTO v_found
    FROM kvr_install_roles i
    JOIN pg_db_role_setting s ON s.setrole = to_regrole(i.rolname)
   CROSS JOIN LATERAL unnest(s.setconfig) AS c(setting)
   WHERE s.setdatabase IN (0, (SELECT oid FROM pg_database WHERE datname = current_database()));
  IF v_found IS NOT NULL THEN
    RAISE EXCEPTION 'check.sql: %', v_found
      USING HINT = 'Run install.sql again: it resets the settings of its roles.';
  END IF;
END $$;

BEGIN;
SET LOCAL search_path = :"s", pg_temp;

-- What the operator cannot see: picked with owner rights before switching roles.
CREATE TEMP TABLE expect ON COMMIT DROP AS
SELECT t.client_id, t.client_lnr,
       CASE WHEN t.client_lnr = 0 THEN (SELECT CASE WHEN who = 0 THEN 2 ELSE 1 END FROM oc_clients WHERE id = t.client_id)
            ELSE (SELECT client_who - 1 FROM lnr_clients WHERE client_id = t.client_id) END AS client_who,
       min(t.trn_date) AS first_trn, max(t.trn_date) AS last_trn, count(*)::integer AS trn_count
  FROM transactions t
 GROUP BY t.client_id, t.client_lnr
HAVING count(DISTINCT t.trn_date) >= 3
 ORDER BY t.client_lnr, t.client_id
 LIMIT 1;
GRANT SELECT ON expect TO kvr_user;

SET LOCAL ROLE kvr_user;

\echo check: exchange parameters
DO $$
DECLARE
  v_long text := repeat('Ж', 250) || 'ёЁ''"!';  -- 255 characters, Cyrillic and quotes
  v_raw  bytea;
  v      text;
BEGIN
  -- 255 bytes: a zero byte, then every byte value from 1 to 254.
  SELECT '\x00'::bytea || string_agg(set_byte('\x00'::bytea, 0, b), ''::bytea ORDER BY b)
    INTO v_raw FROM generate_series(1, 254) b;
  ASSERT octet_length(v_raw) = 255 AND char_length(v_long) = 255;

  PERFORM kvr_export_out_pack$set_kvr_param('SMTPServer', v_long);
  SELECT p_value INTO v FROM kvr_export_out_pack$get_kvr_param('SMTPServer');
  ASSERT v = v_long, 'a 255-character Cyrillic value must round-trip';

  -- The 21-character name is kept whole; names are case-sensitive.
  PERFORM kvr_export_out_pack$set_kvr_param('SMTPUseAuthentication', '1');
  PERFORM kvr_export_out_pack$set_kvr_param('SMTPUseAuthentication', ' ');
  ASSERT (SELECT p_value FROM kvr_export_out_pack$get_kvr_param('SMTPUseAuthentication')) = ' ',
    'the last value written under a 21-character name must be read back';
  ASSERT (SELECT p_value FROM kvr_export_out_pack$get_kvr_param('SMTPUseAuthenticatio')) IS NULL
     AND (SELECT p_value FROM kvr_export_out_pack$get_kvr_param('smtpuseauthentication')) IS NULL,
    'a shortened or differently cased name is another parameter';

  PERFORM kvr_export_out_pack$set_kvr_param('TimeList', '');
  ASSERT (SELECT p_value FROM kvr_export_out_pack$get_kvr_param('TimeList')) = '',
    'an empty value is stored as empty';
  ASSERT (SELECT p_value FROM kvr_export_out_pack$get_kvr_param('NoSuchParameter')) IS NULL,
    'a missing parameter reads as null';

  -- Bytes: all values, a zero byte included, round-trip only through the raw pair.
  PERFORM kvr_export_out_pack$set_kvr_param_raw('SMTPPass', v_raw);
  ASSERT (SELECT p_value FROM kvr_export_out_pack$get_kvr_param_raw('SMTPPass')) = v_raw,
    '255 bytes with a zero byte must round-trip through the raw functions';
  BEGIN
    PERFORM kvr_export_out_pack$get_kvr_param('SMTPPass');
    RAISE EXCEPTION 'reading a zero byte as text must fail';
  EXCEPTION WHEN character_not_in_repertoire THEN NULL;
  END;
  ASSERT (SELECT p_value FROM kvr_export_out_pack$get_kvr_param_raw('SMTPServer')) = convert_to(v_long, 'WIN1251'),
    'the raw form of a text value is its Windows-1251 encoding';
  -- Every byte but zero reads as text, 0x98 as U+0098, and is written back the same.
  PERFORM kvr_export_out_pack$set_kvr_param_raw('SMTPLogin', substring(v_raw FROM 2));
  v := (SELECT p_value FROM kvr_export_out_pack$get_kvr_param('SMTPLogin'));
  ASSERT char_length(v) = 254 AND substring(v FROM 152 FOR 1) = chr(152)
     AND substring(v FROM 192 FOR 1) = 'А' AND substring(v FROM 254 FOR 1) = 'ю',
    'bytes written raw read as their Windows-1251 characters';
  PERFORM kvr_export_out_pack$set_kvr_param('SMTPLogin', v);
  ASSERT (SELECT p_value FROM kvr_export_out_pack$get_kvr_param_raw('SMTPLogin')) = substring(v_raw FROM 2),
    'text written back gives the same bytes';
  BEGIN
    PERFORM kvr_export_out_pack$set_kvr_param('SMTPLogin', 'λ');
    RAISE EXCEPTION 'a character Windows-1251 lacks must be refused';
  EXCEPTION WHEN untranslatable_character THEN NULL;
  END;

  -- Too long: refused, and the stored value stays.
  BEGIN
    PERFORM kvr_export_out_pack$set_kvr_param('SMTPServer', v_long || 'x');
    RAISE EXCEPTION 'a 256-character value must be refused';
  EXCEPTION WHEN string_data_right_truncation THEN NULL;
  END;
  BEGIN
    PERFORM kvr_export_out_pack$set_kvr_param_raw('SMTPPass', v_raw || '\x00'::bytea);
    RAISE EXCEPTION 'a 256-byte value must be refused';
  EXCEPTION WHEN string_data_right_truncation THEN NULL;
  END;
  ASSERT (SELECT p_value FROM kvr_export_out_pack$get_kvr_param('SMTPServer')) = v_long
     AND (SELECT p_value FROM kvr_export_out_pack$get_kvr_param_raw('SMTPPass')) = v_raw,
    'a refused write must leave the old value';
END $$;

\echo check: export flag
DO $$
DECLARE
  c record;
  l record;
BEGIN
  SELECT id, CASE WHEN who = 0 THEN 2 ELSE 1 END AS who INTO c
    FROM v_kvr_clients WHERE kvr_state = 1 ORDER BY id LIMIT 1;
  SELECT client_id, client_who - 1 AS who INTO l
    FROM v_kvr_lnr_clients ORDER BY client_id LIMIT 1;
  ASSERT c.id IS NOT NULL AND l.client_id IS NOT NULL, 'demo data need OC clients in state 1 and LNR clients';

  PERFORM kvr_export_out_pack$set_export_to_web(c.id, c.who, 0, 1);
  ASSERT (SELECT export_to_kvr FROM v_kvr_clients WHERE id = c.id) = 1, 'OC flag set to 1';
  PERFORM kvr_export_out_pack$set_export_to_web(c.id, c.who, 0.0, 0.0);
  ASSERT (SELECT export_to_kvr FROM v_kvr_clients WHERE id = c.id) = 0, 'OC flag set to 0';
  PERFORM kvr_export_out_pack$set_export_to_web(l.client_id, l.who, 1, 1);
  ASSERT (SELECT export_to_kvr FROM v_kvr_lnr_clients WHERE client_id = l.client_id) = 1,
    'LNR flag set to 1';

  BEGIN
    PERFORM kvr_export_out_pack$set_export_to_web(c.id, 3 - c.who, 0, 1);
    RAISE EXCEPTION 'a client of another type must not be found';
  EXCEPTION WHEN no_data_found THEN NULL;
  END;
  BEGIN
    PERFORM kvr_export_out_pack$set_export_to_web(c.id, c.who, 0, 2);
    RAISE EXCEPTION 'status 2 must be refused';
  EXCEPTION WHEN invalid_parameter_value THEN NULL;
  END;
END $$;

\echo check: confirming and denying requests
DO $$
DECLARE
  v_dr  integer := (SELECT min(dr_request_id) FROM v_kvr_oc_dr_request WHERE request_state_id = 0);
  v_dd  integer := (SELECT min(dd_request_id) FROM v_kvr_oc_dd_request WHERE request_state_id = 0);
  v_oil integer := (SELECT min(oil_request_id) FROM v_kvr_oc_oil_request WHERE request_state_id = 0);
  v_oil2 integer := (SELECT max(oil_request_id) FROM v_kvr_oc_oil_request WHERE request_state_id = 0);
  r record;
BEGIN
  ASSERT v_dr IS NOT NULL AND v_dd IS NOT NULL AND v_oil < v_oil2, 'demo data need received requests';

  PERFORM kvr_export_out_pack$dr_request_confirm(v_dr, date '2024-03-01', date '2024-03-31', 99.5);
  SELECT * INTO r FROM v_kvr_oc_dr_request WHERE dr_request_id = v_dr;
  ASSERT r.request_state_id = 1 AND r.cancel_cause_id IS NULL AND r.date_begin = '2024-03-01'
     AND r.date_end = '2024-03-31' AND r.price = 99.5 AND r.send_state = 0, 'DR request accepted';
  -- A decided request stays decided.
  PERFORM kvr_export_out_pack$dr_request_deny(v_dr);
  ASSERT (SELECT request_state_id FROM v_kvr_oc_dr_request WHERE dr_request_id = v_dr) = 1,
    'denying an accepted request changes nothing';

  PERFORM kvr_export_out_pack$dd_request_deny(v_dd);
  SELECT * INTO r FROM v_kvr_oc_dd_request WHERE dd_request_id = v_dd;
  ASSERT r.request_state_id = 2 AND r.cancel_cause_id = 5, 'DD request denied with reason 5';

  PERFORM kvr_export_out_pack$oil_request_confirm(v_oil, date '2024-05-10', date '2024-05-17');
  SELECT * INTO r FROM v_kvr_oc_oil_request WHERE oil_request_id = v_oil;
  ASSERT r.request_state_id = 1 AND r.date_begin = '2024-05-10' AND r.date_end = '2024-05-17',
    'OIL request accepted with its period';
  PERFORM kvr_export_out_pack$oil_request_deny(v_oil2);
  SELECT * INTO r FROM v_kvr_oc_oil_request WHERE oil_request_id = v_oil2;
  ASSERT r.request_state_id = 2 AND r.cancel_cause_id = 5 AND r.cancel_cause_name IS NULL,
    'OIL request denied with reason 5 and no text of its own';

  BEGIN
    PERFORM kvr_export_out_pack$dd_request_confirm(-1, current_date, current_date, 0);
    RAISE EXCEPTION 'an unknown request must be an error';
  EXCEPTION WHEN no_data_found THEN NULL;
  END;
  BEGIN
    PERFORM kvr_export_out_pack$dd_request_confirm(v_dd, date '2024-03-02', date '2024-03-01', 0);
    RAISE EXCEPTION 'a period ending before it begins must be refused';
  EXCEPTION WHEN invalid_parameter_value THEN NULL;
  END;
END $$;

\echo check: transaction reload
DO $$
DECLARE
  e record := (SELECT expect FROM expect);
BEGIN
  ASSERT e.client_id IS NOT NULL, 'demo data need a client with three transactions';
  -- Both ends of the period count.
  ASSERT (SELECT trn_count FROM kvr_export_out_pack$reload_transactions(
            e.client_id, e.client_who, e.client_lnr, e.first_trn, e.last_trn)) = e.trn_count,
    'every transaction of the period is counted';
  ASSERT (SELECT trn_count FROM kvr_export_out_pack$reload_transactions(
            e.client_id, e.client_who, e.client_lnr, e.first_trn, e.last_trn - interval '1 second')) = e.trn_count - 1,
    'a transaction after the end is not counted';
  ASSERT (SELECT trn_count FROM kvr_export_out_pack$reload_transactions(
            e.client_id, e.client_who, e.client_lnr, e.first_trn - interval '10 years', e.first_trn - interval '9 years')) = 0,
    'a period without transactions gives 0';
  BEGIN
    PERFORM kvr_export_out_pack$reload_transactions(e.client_id, e.client_who, e.client_lnr, e.last_trn, e.first_trn);
    RAISE EXCEPTION 'an inverted period must be refused';
  EXCEPTION WHEN invalid_parameter_value THEN NULL;
  END;
END $$;

\echo check: parameters of requests, data source, report marks, status values
DO $$
BEGIN
  PERFORM kvr_export_out_pack$set_dr_params('DR_PERIOD_DAYS', 7.9);
  PERFORM kvr_export_out_pack$set_dr_params('NEW_PARAM', 3);
  ASSERT (SELECT dr_param_value FROM v_kvr_oc_dr_params WHERE dr_param_name = 'DR_PERIOD_DAYS') = 7.9
     AND (SELECT dr_param_value FROM v_kvr_oc_dr_params WHERE dr_param_name = 'NEW_PARAM') = 3,
    'the parameter view shows what set_dr_params wrote';

  PERFORM kvr_export_out_pack$change_data_source(2, 1);
  BEGIN
    PERFORM kvr_export_out_pack$change_data_source(3, 0);
    RAISE EXCEPTION 'source 3 must be refused';
  EXCEPTION WHEN invalid_parameter_value THEN NULL;
  END;

  PERFORM temp_select_pack$ins_order_lines_report('guid-1', 'OraQuery1', 'AAAB1');
  PERFORM temp_select_pack$ins_order_lines_report('guid-1', 'OraQuery1', 'AAAB1');
  PERFORM temp_select_pack$del_order_lines_report('guid-1', 'OraQuery1', 'AAAB1');

  ASSERT (SELECT version FROM v_kvr_oc_version_db) = '2.9.5.0', 'database version';
  ASSERT (SELECT bonus_club FROM v_kvr_is_bonus) = 0, 'the demo is no bonus club';
  ASSERT (SELECT gv_emitent FROM kvr_export_out_pack$gv_emitent()) <> ''
     AND (SELECT gv_filial FROM kvr_export_out_pack$gv_filial()) <> '', 'emitent and filial';
  ASSERT (SELECT result FROM kvr_export_out_pack$check_lnr()) = 1, 'LNR data exist';
END $$;

\echo check: the operator reaches no table and no internal function
DO $$
BEGIN
  BEGIN
    PERFORM * FROM kvr_params;
    RAISE EXCEPTION 'kvr_user must not read the parameter table';
  EXCEPTION WHEN insufficient_privilege THEN NULL;
  END;
  BEGIN
    PERFORM kvr$decide_request('dr', 1, 1, current_date, current_date, 0);
    RAISE EXCEPTION 'kvr_user must not call internal functions';
  EXCEPTION WHEN insufficient_privilege THEN NULL;
  END;
END $$;

-- Effects the operator cannot see, checked with owner rights.
RESET ROLE;
\echo check: queue, data source, report marks, check_lnr without LNR data
DO $$
DECLARE
  e record := (SELECT expect FROM expect);
BEGIN
  ASSERT (SELECT count(*) FROM trn_queue q JOIN transactions t USING (trn_id)
           WHERE t.client_id = e.client_id AND t.client_lnr = e.client_lnr) = e.trn_count,
    'reloaded transactions are queued once each';
  ASSERT (SELECT (source_data, client_type_export) = (2, 1) FROM kvr_settings), 'data source switched';
  ASSERT NOT EXISTS (SELECT FROM order_lines_report WHERE guid_service = 'guid-1'), 'report mark removed';
  ASSERT (SELECT changed_by FROM kvr_params WHERE param_name = 'SMTPServer') = session_user,
    'writes are recorded under the caller''s name';
  DELETE FROM lnr_clients;
  ASSERT (SELECT result FROM kvr_export_out_pack$check_lnr()) = 0, 'no LNR data';
END $$;

\echo check: the logins hold no right beyond their work
DO $$
DECLARE
  v_owner name := lower(current_setting('kvr.scheme'));
  f record;
BEGIN
  ASSERT NOT EXISTS (SELECT FROM pg_roles
                      WHERE rolname IN ('kvr_user', 'kvrocexportlogin', v_owner)
                        AND (rolsuper OR rolcreaterole OR rolcreatedb OR rolreplication OR rolbypassrls)),
    'no login of the scheme holds a server-wide attribute';
  ASSERT (SELECT NOT rolcanlogin AND NOT rolsuper FROM pg_roles WHERE rolname = 'kvr_login_admin'),
    'the owner of the password change cannot log in';
  ASSERT (SELECT array_agg(pg_get_userbyid(roleid)::text) FROM pg_auth_members WHERE member = 'kvr_user'::regrole)
           = '{kvr_operators}'
     AND (SELECT array_agg(pg_get_userbyid(roleid)::text) FROM pg_auth_members WHERE member = 'kvrocexportlogin'::regrole)
           = '{kvr_exchange_logins}',
    'the operator and the exchange login belong to their group only';
  ASSERT NOT EXISTS (SELECT FROM pg_auth_members
                      WHERE member = v_owner::regrole OR roleid IN (v_owner::regrole, 'kvr_login_admin'::regrole)),
    'nobody can become the scheme owner or the owner of the password change';
  SELECT p.prosecdef, pg_get_userbyid(p.proowner) AS owner, p.proconfig,
         (SELECT array_agg(a.grantee::regrole::text ORDER BY a.grantee::regrole::text)
            FROM aclexplode(p.proacl) a) AS grantees
    INTO f FROM pg_proc p WHERE p.oid = 'kvr_login_pack$change_password'::regproc;
  ASSERT f.prosecdef AND f.owner = 'kvr_login_admin' AND f.proconfig = '{"search_path=pg_catalog, pg_temp"}'
     AND f.grantees = '{kvr_login_admin,kvr_operators}',
    'the password change runs as its owner with a fixed search path, for the operators only';
END $$;

-- A second operator, a login of no group and an exchange login with a right of its own:
-- all left alone.
CREATE ROLE kvr_check_operator LOGIN IN ROLE kvr_operators;
CREATE ROLE kvr_check_plain LOGIN;
CREATE ROLE kvr_check_creator LOGIN CREATEDB IN ROLE kvr_exchange_logins;
CREATE TEMP TABLE roles_before ON COMMIT DROP AS
  SELECT rolname, rolpassword, rolsuper, rolcreaterole, rolcanlogin FROM pg_authid;
CREATE TEMP TABLE members_before ON COMMIT DROP AS SELECT roleid, member, admin_option FROM pg_auth_members;
SELECT set_config('kvr.verifier', 'SCRAM-SHA-256$4096:c2FsdHNhbHRzYWx0c2FsdA==$' || repeat('A', 43) || '=:'
                                  || repeat('B', 43) || '=', true) \gset

\echo check: the operator cannot take over the server
-- SET ROLE is judged by the session's user, a superuser here: the tests of logging in as
-- the operator try it.
SET LOCAL ROLE kvr_user;
DO $$
DECLARE
  v_owner    name := lower(current_setting('kvr.scheme'));
  v_verifier text := current_setting('kvr.verifier');
  v_stmt     text;
BEGIN
  FOREACH v_stmt IN ARRAY ARRAY[
    'GRANT pg_execute_server_program TO kvr_user',
    'GRANT pg_write_server_files TO kvr_user',
    'COPY (SELECT 1) TO PROGRAM ''true''',
    format('GRANT %I TO kvr_user', v_owner),
    'GRANT kvr_login_admin TO kvr_user',
    'CREATE ROLE kvr_check_new',
    format('ALTER ROLE %I PASSWORD %L', v_owner, v_verifier),
    format('ALTER ROLE %I PASSWORD %L', session_user, v_verifier),
    format('ALTER ROLE kvr_check_operator PASSWORD %L', v_verifier),
    format('ALTER ROLE kvrocexportlogin PASSWORD %L', v_verifier),
    format('SELECT kvr_login_pack$change_password(%L, %L)', v_owner, v_verifier),
    format('SELECT kvr_login_pack$change_password(%L, %L)', session_user, v_verifier),
    format('SELECT kvr_login_pack$change_password(''kvr_user'', %L)', v_verifier),
    format('SELECT kvr_login_pack$change_password(''kvr_check_operator'', %L)', v_verifier),
    format('SELECT kvr_login_pack$change_password(''kvr_check_creator'', %L)', v_verifier),
    format('SELECT kvr_login_pack$change_password(''kvr_check_plain'', %L)', v_verifier),
    format('SELECT kvr_login_pack$change_password(''kvr_login_admin'', %L)', v_verifier),
    format('SELECT kvr_login_pack$change_password(''kvr_exchange_logins'', %L)', v_verifier),
    'SELECT kvr_login_pack$change_password(''kvrocexportlogin'', '''')',
    'SELECT kvr_login_pack$change_password(''kvrocexportlogin'', ''clear-password'')',
    'SELECT kvr_login_pack$change_password(''kvrocexportlogin'', ''md5'' || md5(''x''))'
  ] LOOP
    BEGIN
      EXECUTE v_stmt;
      RAISE EXCEPTION 'kvr_user could run: %', v_stmt USING ERRCODE = 'KV001';
    EXCEPTION WHEN insufficient_privilege OR null_value_not_allowed OR invalid_parameter_value THEN NULL;
    END;
  END LOOP;
  PERFORM kvr_login_pack$change_password('kvrocexportlogin', v_verifier);
END $$;
RESET ROLE;
DO $$ BEGIN
  ASSERT (SELECT rolpassword FROM pg_authid WHERE rolname = 'kvrocexportlogin') = current_setting('kvr.verifier'),
    'the exchange login''s password is changed';
  ASSERT NOT EXISTS (SELECT rolname, rolpassword, rolsuper, rolcreaterole, rolcanlogin FROM pg_authid
                      WHERE rolname <> 'kvrocexportlogin'
                     EXCEPT SELECT * FROM roles_before WHERE rolname <> 'kvrocexportlogin')
     AND NOT EXISTS (SELECT roleid, member, admin_option FROM pg_auth_members EXCEPT SELECT * FROM members_before)
     AND NOT EXISTS (SELECT * FROM members_before EXCEPT SELECT roleid, member, admin_option FROM pg_auth_members),
    'no other role, attribute or membership changed';
END $$;

ROLLBACK;
\echo check.sql: all checks passed
