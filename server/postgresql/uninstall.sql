-- KVR OC Vezad: removes one scheme from PostgreSQL.
--
--   psql -v scheme=VARDOMEX5 -f server/postgresql/uninstall.sql
--
-- Run as a superuser. Drops the schema with all its data and its owner role, but only
-- what install.sql made: a role or schema without its mark is left alone. The shared
-- roles go too when no scheme is left in this database and nothing else refers to them;
-- otherwise they stay (a warning says why). Removing a scheme that is not installed is
-- no error.

\ir scheme-argument.sql
SELECT set_config('kvr.scheme', :'scheme', false) \gset
\ir scheme-roles.sql

DO $$
DECLARE
  v_raw   text := current_setting('kvr.scheme');
  v_name  text := lower(v_raw);
  v_owner name;
BEGIN
  IF v_raw !~ '^[A-Za-z][A-Za-z0-9_]*$' OR length(v_raw) > 63 THEN
    RAISE EXCEPTION 'uninstall.sql: "%" is no valid scheme name', v_raw USING ERRCODE = '42602';
  END IF;
  IF v_name IN ('public', 'information_schema') OR v_name LIKE 'pg\_%'
     OR v_name IN (SELECT rolname FROM kvr_install_roles WHERE shared) THEN
    RAISE EXCEPTION 'uninstall.sql: "%" is no scheme and will not be dropped', v_raw USING ERRCODE = '42939';
  END IF;
  IF EXISTS (SELECT FROM pg_roles r JOIN kvr_install_roles i USING (rolname)
              WHERE rolname = v_name AND shobj_description(r.oid, 'pg_authid') IS DISTINCT FROM i.mark) THEN
    RAISE EXCEPTION 'uninstall.sql: role "%" was not made by install.sql as a scheme owner; nothing was dropped', v_name
      USING ERRCODE = '42939';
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
COMMIT;

-- A role goes only when it owns nothing more in this database (what it owns elsewhere
-- was not made here); DROP OWNED then only takes back the privileges granted to it.
CREATE FUNCTION pg_temp.kvr_drop_role(p_role name) RETURNS void LANGUAGE plpgsql AS $f$
BEGIN
  IF EXISTS (SELECT FROM pg_shdepend
              WHERE refclassid = 'pg_authid'::regclass AND refobjid = to_regrole(p_role) AND deptype = 'o'
                AND dbid = (SELECT oid FROM pg_database WHERE datname = current_database())) THEN
    RAISE WARNING 'uninstall.sql: role % is kept: it owns objects that install.sql did not make', p_role;
    RETURN;
  END IF;
  EXECUTE format('DROP OWNED BY %I', p_role);
  EXECUTE format('DROP ROLE %I', p_role);
EXCEPTION WHEN dependent_objects_still_exist THEN
  RAISE WARNING 'uninstall.sql: role % is kept: %', p_role, SQLERRM;
END $f$;

-- The shared roles go with the last scheme of this database, unless they are still in use.
DO $$
DECLARE
  v_last boolean := NOT EXISTS (SELECT FROM pg_proc WHERE proname = 'kvr_export_out_pack$check_lnr');
  v_role name;
BEGIN
  FOR v_role IN
    SELECT i.rolname FROM kvr_install_roles i JOIN pg_roles r USING (rolname)
     WHERE shobj_description(r.oid, 'pg_authid') = i.mark AND (v_last OR NOT i.shared)
     ORDER BY i.position DESC
  LOOP
    PERFORM pg_temp.kvr_drop_role(v_role);
  END LOOP;
END $$;
DROP TABLE kvr_install_roles;

\unset QUIET
\echo uninstall.sql: scheme :s removed
