-- KVR OC Vezad: removes one scheme from PostgreSQL.
--
--   psql -v scheme=VARDOMEX5 -f server/postgresql/uninstall.sql
--
-- Run as a superuser. Drops the schema with all its data and its owner role. The
-- shared roles kvr_user and kvrocexportlogin are dropped too when no scheme is left
-- in this database and nothing else refers to them; otherwise they stay (a warning
-- says why). Removing a scheme that is not installed is no error.

\ir scheme-argument.sql
SELECT set_config('kvr.scheme', :'scheme', false) \gset

DO $$
DECLARE
  v_raw   text := current_setting('kvr.scheme');
  v_name  text := lower(v_raw);
  v_owner name;
BEGIN
  IF v_raw !~ '^[A-Za-z][A-Za-z0-9_]*$' OR length(v_raw) > 63 THEN
    RAISE EXCEPTION 'uninstall.sql: "%" is no valid scheme name', v_raw USING ERRCODE = '42602';
  END IF;
  IF v_name IN ('public', 'information_schema', 'kvr_user', 'kvrocexportlogin') OR v_name LIKE 'pg\_%'
     OR EXISTS (SELECT FROM pg_roles WHERE rolname = v_name AND (rolsuper OR rolcreaterole)) THEN
    RAISE EXCEPTION 'uninstall.sql: "%" is no scheme and will not be dropped', v_raw USING ERRCODE = '42939';
  END IF;
  SELECT pg_get_userbyid(nspowner) INTO v_owner FROM pg_namespace WHERE nspname = v_name;
  IF FOUND AND v_owner <> v_name THEN
    RAISE EXCEPTION 'uninstall.sql: schema "%" belongs to "%", not to a scheme owner; left alone', v_name, v_owner
      USING ERRCODE = '42939';
  END IF;
END $$;

SELECT lower(:'scheme') AS s \gset

BEGIN;
DROP SCHEMA IF EXISTS :"s" CASCADE;
SELECT format('DROP OWNED BY %I', :'s') WHERE EXISTS (SELECT FROM pg_roles WHERE rolname = :'s') \gexec
SELECT format('DROP ROLE %I', :'s') WHERE EXISTS (SELECT FROM pg_roles WHERE rolname = :'s') \gexec
COMMIT;

-- The shared roles go with the last scheme of this database, unless they are still in use.
DO $$
DECLARE
  v_role text;
BEGIN
  IF EXISTS (SELECT FROM pg_proc WHERE proname = 'kvr_export_out_pack$check_lnr') THEN
    RETURN;
  END IF;
  FOREACH v_role IN ARRAY ARRAY['kvr_user', 'kvrocexportlogin'] LOOP
    CONTINUE WHEN NOT EXISTS (SELECT FROM pg_roles WHERE rolname = v_role);
    BEGIN
      EXECUTE format('DROP ROLE %I', v_role);
    EXCEPTION WHEN dependent_objects_still_exist THEN
      RAISE WARNING 'uninstall.sql: role % is kept: %', v_role, SQLERRM;
    END;
  END LOOP;
END $$;

\unset QUIET
\echo uninstall.sql: scheme :s removed
