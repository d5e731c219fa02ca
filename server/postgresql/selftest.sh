#!/bin/bash
# Self-test of the PostgreSQL server objects on a throwaway cluster:
# install twice, a second scheme beside it, refused scheme names and roles, demo data (and its
# speed with 100,000 clients), check.sql, the operator's login over TCP calling every
# member the way Qt's QPSQL driver does (prepared statement, values as typed literals),
# fractions refused, the exchange login's password changed beside its open session and
# refused for each kind of right of its own, a setting the operator gives itself reported
# and cleared, the owner's login refused, uninstall. The cluster lives in a temporary folder and is
# removed at the end. Run as root (the server then runs as "postgres") or as a plain user.
#
#   server/postgresql/selftest.sh            PG_BINDIR=/usr/lib/postgresql/15/bin to choose
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bindir=${PG_BINDIR:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
[ -x "$bindir/initdb" ] || { echo "selftest: no PostgreSQL server found (set PG_BINDIR)" >&2; exit 2; }

work=$(mktemp -d /tmp/kvr-pgtest.XXXXXX)
as_server=()
if [ "$(id -u)" = 0 ]; then
  chown postgres "$work"
  as_server=(runuser -u postgres --)
fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

cleanup() {
  "${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

"${as_server[@]}" "$bindir/initdb" -D "$work/data" -U postgres -E UTF8 --locale=C.UTF-8 \
  --auth-local=trust --auth-host=scram-sha-256 >"$work/initdb.log" 2>&1 \
  || { cat "$work/initdb.log" >&2; exit 1; }
"${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -w -l "$work/server.log" \
  -o "-p $port -k $work -c listen_addresses=127.0.0.1" start >/dev/null

export PGHOST=$work PGPORT=$port PGUSER=postgres PGDATABASE=postgres
unset PGPASSWORD PGSERVICE
psql_su() { "$bindir/psql" -X -q -v ON_ERROR_STOP=1 "$@"; }
step() { echo "== $*"; }
fail() { echo "selftest: FAILED: $*" >&2; exit 1; }

step "install VARDOMEX5 twice and VARDOMEX6 beside it"
psql_su -v scheme=VARDOMEX5 -f "$here/install.sql"
psql_su -v scheme=VARDOMEX5 -f "$here/install.sql"
psql_su -v scheme=VARDOMEX6 -f "$here/install.sql"

step "refused scheme names"
for bad in "bad-name" "9lives" "x'; DROP TABLE y; --" "public" "pg_catalog" "postgres" "kvr_user"; do
  if psql_su -v "scheme=$bad" -f "$here/install.sql" >/dev/null 2>&1; then fail "install accepted \"$bad\""; fi
done
if psql_su -f "$here/install.sql" >/dev/null 2>&1; then fail "install ran without a scheme name"; fi

step "an existing role of the scheme's name is refused, not adopted, and kept"
psql_su -c "CREATE ROLE sales LOGIN" -c "CREATE TABLE public.sales_own (a int)" -c "ALTER TABLE public.sales_own OWNER TO sales"
if psql_su -v scheme=SALES -f "$here/install.sql" >/dev/null 2>"$work/refused.log"; then fail "install adopted role sales"; fi
grep -q 'role "sales" exists and was not made by install.sql' "$work/refused.log" || { cat "$work/refused.log"; fail "no clear refusal"; }
if psql_su -v scheme=SALES -f "$here/uninstall.sql" >/dev/null 2>&1; then fail "uninstall took role sales"; fi
[ "$(psql_su -Atc "SELECT count(*) FROM pg_roles WHERE rolname = 'sales'") $(psql_su -Atc "SELECT to_regclass('public.sales_own') IS NOT NULL") $(psql_su -Atc "SELECT count(*) FROM pg_namespace WHERE nspname = 'sales'")" = "1 t 0" ] \
  || fail "a refused install or uninstall changed role sales or its table"
psql_su -c "DROP TABLE public.sales_own" -c "DROP ROLE sales"

step "demo data"
psql_su -v scheme=VARDOMEX5 -v oc_clients=300 -v lnr_clients=80 -v requests=240 -f "$here/demo-data.sql"
start=$(date +%s%N)
psql_su -v scheme=VARDOMEX6 -v oc_clients=100000 -v lnr_clients=0 -v requests=1000 -f "$here/demo-data.sql" >/dev/null
echo "100,000 OC clients in $(( ($(date +%s%N) - start) / 1000000 )) ms"
if psql_su -v scheme=VARDOMEX5 -v oc_clients=-1 -f "$here/demo-data.sql" >/dev/null 2>&1; then
  fail "demo-data accepted a negative count"
fi

step "check.sql"
psql_su -v scheme=VARDOMEX5 -f "$here/check.sql"
psql_su -v scheme=VARDOMEX6 -v lnr_clients=1 -f "$here/demo-data.sql" >/dev/null
psql_su -v scheme=VARDOMEX6 -f "$here/check.sql" | tail -n 1

step "the operator over TCP with a password, calls prepared as QPSQL prepares them"
new_password() { od -An -N12 -tx1 /dev/urandom | tr -d ' \n'; }
verifier_of() { printf '%s\n' "$1" | "$here/scram-verifier"; }
pw=$(new_password)
printf '%s\n' "ALTER ROLE kvr_user PASSWORD :'v';" "ALTER ROLE vardomex5 PASSWORD :'v';" \
  | psql_su -v v="$(verifier_of "$pw")"
# A session of ROLE over TCP with PASSWORD: login_psql ROLE PASSWORD [PSQL ARGUMENTS].
login_psql() {
  local role=$1 password=$2; shift 2
  PGPASSWORD=$password "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -U "$role" "$@"
}
operator_psql() { login_psql kvr_user "$pw" "$@"; }
operator_psql >"$work/operator.log" <<'SQL'
SET client_min_messages = warning;
-- Every package member and no internal function is executable; every view readable.
DO $$ BEGIN
  ASSERT (SELECT bool_and(has_function_privilege('kvr_user', p.oid, 'execute') = (p.proname LIKE '%pack$%'))
            FROM pg_proc p WHERE p.pronamespace = 'vardomex5'::regnamespace), 'execute privileges';
  ASSERT (SELECT bool_and(has_table_privilege('kvr_user', c.oid, 'select') = (c.relname LIKE 'v\_kvr%'))
            FROM pg_class c WHERE c.relnamespace = 'vardomex5'::regnamespace AND c.relkind IN ('r', 'v', 'S')),
         'select privileges';
END $$;

PREPARE set_param AS SELECT * FROM vardomex5.kvr_export_out_pack$set_kvr_param($1, $2);
PREPARE get_param AS SELECT * FROM vardomex5.kvr_export_out_pack$get_kvr_param($1);
PREPARE set_raw   AS SELECT * FROM vardomex5.kvr_export_out_pack$set_kvr_param_raw($1, $2);
PREPARE get_raw   AS SELECT * FROM vardomex5.kvr_export_out_pack$get_kvr_param_raw($1);
EXECUTE set_param('SMTPUseAuthentication', 'Пароль''с апострофом');
EXECUTE set_raw('SMTPLogin', '\x00ff4142');
CREATE TEMP TABLE got AS EXECUTE get_param('SMTPUseAuthentication');
CREATE TEMP TABLE got_raw AS EXECUTE get_raw('SMTPLogin');
DO $$ BEGIN
  ASSERT (SELECT p_value FROM got) = 'Пароль''с апострофом', 'prepared text round trip';
  ASSERT (SELECT p_value FROM got_raw) = '\x00ff4142'::bytea, 'prepared bytea round trip';
END $$;

-- QDateTime arrives as TIMESTAMP WITH TIME ZONE, QDate as a quoted date, doubles as numbers.
PREPARE reload AS SELECT * FROM vardomex5.kvr_export_out_pack$reload_transactions($1, $2, $3, $4, $5);
EXECUTE reload(3, 2.0, 0, TIMESTAMP WITH TIME ZONE '2000-01-01T00:00:00.000Z', TIMESTAMP WITH TIME ZONE '2100-01-01T00:00:00.000Z');
PREPARE export AS SELECT * FROM vardomex5.kvr_export_out_pack$set_export_to_web($1, $2, $3, $4);
EXECUTE export(2, 1, 0, 1);
PREPARE source AS SELECT * FROM vardomex5.kvr_export_out_pack$change_data_source($1, $2);
EXECUTE source(1.0, 0.0);
PREPARE drparam AS SELECT * FROM vardomex5.kvr_export_out_pack$set_dr_params($1, $2);
EXECUTE drparam('DR_PRICE', 175.5);
PREPARE dr_ok AS SELECT * FROM vardomex5.kvr_export_out_pack$dr_request_confirm($1, $2, $3, $4);
PREPARE dd_ok AS SELECT * FROM vardomex5.kvr_export_out_pack$dd_request_confirm($1, $2, $3, $4);
PREPARE oil_ok AS SELECT * FROM vardomex5.kvr_export_out_pack$oil_request_confirm($1, $2, $3);
PREPARE dr_no AS SELECT * FROM vardomex5.kvr_export_out_pack$dr_request_deny($1);
PREPARE dd_no AS SELECT * FROM vardomex5.kvr_export_out_pack$dd_request_deny($1);
PREPARE oil_no AS SELECT * FROM vardomex5.kvr_export_out_pack$oil_request_deny($1);
EXECUTE dr_ok(1012, '2024-03-01', '2024-03-31', 150);
EXECUTE dd_ok(1013, TIMESTAMP WITH TIME ZONE '2024-03-01T00:00:00.000Z', TIMESTAMP WITH TIME ZONE '2024-03-31T00:00:00.000Z', 150.25);
EXECUTE oil_ok(1014, '2024-05-10', '2024-05-17');
EXECUTE dr_no(1036);
EXECUTE dd_no(1037);
EXECUTE oil_no(1038);
SELECT * FROM vardomex5.kvr_export_out_pack$check_lnr();
SELECT * FROM vardomex5.kvr_export_out_pack$gv_emitent(), vardomex5.kvr_export_out_pack$gv_filial();
PREPARE mark AS SELECT * FROM vardomex5.temp_select_pack$ins_order_lines_report($1, $2, $3);
PREPARE unmark AS SELECT * FROM vardomex5.temp_select_pack$del_order_lines_report($1, $2, $3);
EXECUTE mark('{5B0E}', 'OraQuery1', 'AAAR1');
EXECUTE unmark('{5B0E}', 'OraQuery1', 'AAAR1');

-- The console's own queries: every column they name must exist.
SELECT version FROM vardomex5.v_kvr_oc_version_db t;
SELECT bonus_club FROM vardomex5.v_kvr_is_bonus;
SELECT vpodp.* FROM vardomex5.v_kvr_oc_dr_params vpodp;
CREATE TEMP TABLE client_list AS
SELECT t.*, CASE client_who WHEN 1 THEN 'Фирма' WHEN 2 THEN 'ЧЛ' END AS client_who_str,
       CASE client_lnr WHEN 0 THEN 'ОЦ' ELSE 'ЛНР' END AS client_lnr_str,
       kvr_state AS kvr_state_id
  FROM (SELECT 0 AS rcheck, id AS client_id, CASE WHEN who = 0 THEN 2 ELSE 1 END AS client_who,
               0 AS client_lnr, name AS client_name, e_mail, kvr_state, dogovor, note AS descr,
               CASE WHEN in_work = 1 THEN 0 ELSE 1 END AS udalena, coalesce(export_to_kvr, 0) AS export_to_kvr
          FROM vardomex5.v_kvr_clients
        UNION ALL
        SELECT 0, client_id, round(client_who) - 1, 1, client_name, e_mail, kvr_state, dogovor, descr,
               udalena, coalesce(export_to_kvr, 0)
          FROM vardomex5.v_kvr_lnr_clients) t
 ORDER BY client_id;
CREATE TEMP TABLE request_list AS
SELECT '-' AS rcheck, dr_request_id AS request_id, client_id, client_name, client_type, card_number,
       service_id, service_name, amount::text AS amount, date_of, request_state_id, cancel_cause_id,
       date_begin, date_end, send_state, 0 AS type_change
  FROM vardomex5.v_kvr_oc_dr_request WHERE date_of > now() - interval '30 days' AND date_of <= now()
UNION ALL
SELECT '-', dd_request_id, client_id, client_name, client_type, card_number, service_id, service_name,
       amount::text, date_of, request_state_id, cancel_cause_id, date_begin, date_end, send_state, 1
  FROM vardomex5.v_kvr_oc_dd_request WHERE date_of > now() - interval '30 days' AND date_of <= now()
UNION ALL
SELECT '-', oil_request_id, client_id, client_name, client_type, card_number, service_id, service_name,
       amount::text, date_of, request_state_id, cancel_cause_id, date_begin, date_end, 0, 2
  FROM vardomex5.v_kvr_oc_oil_request WHERE date_of > now() - interval '30 days' AND date_of <= now()
UNION ALL
SELECT '-', request_id, client_id, client_name, client_type, card_number, service_id,
       CASE limit_type WHEN 2 THEN service_name WHEN 0 THEN 'Количество обслуживаний'
                       WHEN 1 THEN 'Сумма обслуживаний' ELSE 'Не определено' END,
       daily_limit || '/' || weekly_limit || '/' || monthly_limit, date_of, request_state_id,
       cancel_cause_id, NULL, NULL, 0, 3
  FROM vardomex5.v_kvr_oc_ilo_card_request WHERE date_of > now() - interval '30 days' AND date_of <= now()
 ORDER BY request_id;
SELECT oil.cancel_cause_name, ilo.limit_type FROM vardomex5.v_kvr_oc_oil_request oil, vardomex5.v_kvr_oc_ilo_card_request ilo LIMIT 1;
DO $$ BEGIN
  ASSERT (SELECT count(DISTINCT client_who) FROM client_list) = 2
     AND (SELECT count(DISTINCT kvr_state_id) FROM client_list) = 6
     AND (SELECT count(DISTINCT client_lnr) FROM client_list) = 2, 'client list covers types, states, sources';
  ASSERT (SELECT count(DISTINCT (type_change, request_state_id)) FROM request_list) = 12,
         'the last 30 days hold every kind in every state';
END $$;
SQL
if operator_psql -c 'SELECT * FROM vardomex5.kvr_params' >/dev/null 2>&1; then
  fail "the operator read a table"
fi
# The owner is a login role: with a password it gets in (the console refuses it by name),
# without one it cannot.
login_psql vardomex5 "$pw" -c 'SELECT 1' >/dev/null \
  || fail "the scheme owner with a password must be able to log in"
if "$bindir/psql" -X -q -h 127.0.0.1 -U vardomex6 -w -c 'SELECT 1' >/dev/null 2>&1; then
  fail "the scheme owner logged in without a password"
fi

step "number arguments refuse a fraction where QPSQL sends a double, before any rounding"
# Each call would meet a real client were the fraction rounded.
while IFS='|' read -r member values argument; do
  placeholders=$(awk -F', ' '{ for (i = 1; i <= NF; i++) printf "%s$%d", (i > 1 ? ", " : ""), i }' <<<"$values")
  if operator_psql -c "PREPARE call AS SELECT * FROM vardomex5.kvr_export_out_pack\$$member($placeholders)" \
       -c "EXECUTE call($values)" >/dev/null 2>"$work/fraction.log"; then
    fail "$member($values) took a fraction"
  fi
  grep -q "argument $argument must be a whole number" "$work/fraction.log" \
    || { cat "$work/fraction.log"; fail "$member($values): no refusal of $argument"; }
done <<'CASES'
change_data_source|1.4, 0|p_source_value
change_data_source|1, 0.4|p_cl_type_value
reload_transactions|3.4, 2, 0, '2000-01-01', '2100-01-01'|p_client_id
reload_transactions|3, 1.5, 0, '2000-01-01', '2100-01-01'|p_client_who
reload_transactions|3, 2, 0.4, '2000-01-01', '2100-01-01'|p_client_lnr
set_export_to_web|2.4, 1, 0, 1|p_client_id
set_export_to_web|2, 1.4, 0, 1|p_who
set_export_to_web|2, 1, 0.4, 1|p_is_lnr
set_export_to_web|2, 1, 0, 0.6|p_export_status
CASES

step "the exchange login's password: its open session's large object and temporary table do not count"
exchange_pw=$(new_password)
printf '%s\n' "ALTER ROLE kvrocexportlogin PASSWORD :'v';" | psql_su -v v="$(verifier_of "$exchange_pw")"
coproc EXCHANGE { login_psql kvrocexportlogin "$exchange_pw" 2>&1; }
exchange_pid=$EXCHANGE_PID
printf '%s\n' "SELECT lo_from_bytea(0, 'exchange') AS lo \gset" "CREATE TEMP TABLE exchange_work (a text);" \
  "SELECT lo_create(0) AS lo2 \gset" '\echo ready' >&"${EXCHANGE[1]}"
read -r line <&"${EXCHANGE[0]}" || line="the session ended"
[ "$line" = ready ] || fail "the exchange login's session: $line"
[ "$(psql_su -Atc "SELECT count(*) FILTER (WHERE classid = 'pg_largeobject'::regclass) || ' '
                          || count(*) FILTER (WHERE classid = 'pg_class'::regclass)
                     FROM pg_shdepend WHERE refobjid = 'kvrocexportlogin'::regrole")" = "2 1" ] \
  || fail "the exchange login's session must own two large objects and a temporary table"
# The password goes through the function as the operator changes it, sent as a verifier.
rotate() { printf '%s\n' '\set VERBOSITY verbose' \
             "SELECT vardomex5.kvr_login_pack\$change_password('kvrocexportlogin', :'v');" \
             | operator_psql -v v="$(verifier_of "$1")" >/dev/null; }
rotated_pw=$(new_password)
rotate "$rotated_pw" || fail "the exchange login's password must change beside its open session"
login_psql kvrocexportlogin "$rotated_pw" -c 'SELECT 1' >/dev/null || fail "the new password must let the exchange login in"

step "the exchange login's password: a right of its own is refused, naming it"
password_now() { psql_su -Atc "SELECT rolpassword FROM pg_authid WHERE rolname = 'kvrocexportlogin'"; }
psql_su -c "CREATE DATABASE exchange_elsewhere"
while IFS='|' read -r database setup found undo; do
  psql_su -d "$database" -c "$setup"
  before=$(password_now)
  if rotate "$(new_password)" 2>"$work/rights.log"; then fail "the password changed despite: $found"; fi
  grep -qF "42501: role \"kvrocexportlogin\" has rights of its own: " "$work/rights.log" \
    && grep -qF "$found" "$work/rights.log" || { cat "$work/rights.log"; fail "the refusal must name: $found"; }
  [ "$(password_now)" = "$before" ] || fail "a refused change must keep the password ($found)"
  psql_su -d "$database" -c "$undo"
done <<'CASES'
postgres|CREATE TABLE public.exchange_owned (a int); ALTER TABLE public.exchange_owned OWNER TO kvrocexportlogin|owns table public.exchange_owned|DROP TABLE public.exchange_owned
postgres|GRANT SELECT ON vardomex6.v_kvr_clients TO kvrocexportlogin|privilege on view vardomex6.v_kvr_clients|REVOKE SELECT ON vardomex6.v_kvr_clients FROM kvrocexportlogin
postgres|CREATE ROLE exchange_other; GRANT exchange_other TO kvrocexportlogin|member of role exchange_other|DROP ROLE exchange_other
postgres|CREATE ROLE exchange_inside; GRANT kvrocexportlogin TO exchange_inside|role exchange_inside is its member|DROP ROLE exchange_inside
postgres|ALTER ROLE kvrocexportlogin CREATEDB|attribute CREATEDB|ALTER ROLE kvrocexportlogin NOCREATEDB
exchange_elsewhere|CREATE TABLE t (a int); ALTER TABLE t OWNER TO kvrocexportlogin|1 object(s) or privilege(s) in database exchange_elsewhere|DROP TABLE t
CASES
psql_su -c "DROP DATABASE exchange_elsewhere"
rotate "$(new_password)" || fail "with everything taken back the password must change again"
printf '%s\n' "SELECT lo_unlink(:lo), lo_unlink(:lo2) \gset" "DROP TABLE exchange_work;" '\echo done' >&"${EXCHANGE[1]}"
read -r line <&"${EXCHANGE[0]}" || line="the session ended"
[ "$line" = done ] || fail "the exchange login's session: $line"
[ "$(psql_su -Atc "SELECT count(*) FROM pg_shdepend WHERE refobjid = 'kvrocexportlogin'::regrole")" = 0 ] \
  || fail "the exchange login must be left owning nothing"
printf '%s\n' '\q' >&"${EXCHANGE[1]}"
wait "$exchange_pid" || fail "the exchange login's session must end cleanly"

step "a setting the operator gives itself: check.sql names it, install.sql takes it away"
operator_psql -c "ALTER ROLE kvr_user SET default_transaction_read_only = on" \
  -c "ALTER ROLE kvr_user IN DATABASE postgres SET work_mem = '1MB'"
[ "$(operator_psql -Atc 'SHOW default_transaction_read_only')" = on ] \
  || fail "the setting must reach the next operator session"
if psql_su -v scheme=VARDOMEX5 -f "$here/check.sql" >/dev/null 2>"$work/settings.log"; then
  fail "check.sql passed with settings of kvr_user"
fi
grep -qF 'role kvr_user has default_transaction_read_only=on (every database)' "$work/settings.log" \
  && grep -qF 'role kvr_user has work_mem=1MB (database postgres)' "$work/settings.log" \
  || { cat "$work/settings.log"; fail "check.sql must name each setting and its role"; }
psql_su -v scheme=VARDOMEX6 -f "$here/install.sql" >/dev/null
psql_su -v scheme=VARDOMEX5 -f "$here/check.sql" >/dev/null || fail "check.sql must pass once install.sql reset the settings"
[ "$(operator_psql -Atc 'SHOW default_transaction_read_only' -c 'SHOW work_mem' | tr '\n' ' ')" = "off 4MB " ] \
  && operator_psql -c "SELECT vardomex5.kvr_export_out_pack\$set_kvr_param('SelftestWritable', '1')" >/dev/null \
  || fail "after install.sql a new operator session must be writable with the server's defaults"

step "uninstall"
psql_su -v scheme=VARDOMEX6 -f "$here/uninstall.sql"
[ "$(psql_su -Atc "SELECT count(*) FROM pg_roles WHERE rolname IN ('vardomex6', 'kvr_user', 'kvrocexportlogin')")" = 2 ] \
  || fail "uninstalling one of two schemes must keep the shared roles and drop its owner"
psql_su -v scheme=VARDOMEX6 -f "$here/uninstall.sql" >/dev/null
psql_su -v scheme=VARDOMEX5 -f "$here/uninstall.sql"
[ "$(psql_su -Atc "SELECT count(*) FROM pg_roles WHERE rolname IN ('vardomex5', 'kvr_user', 'kvrocexportlogin',
     'kvr_operators', 'kvr_exchange_logins', 'kvr_login_admin')")" = 0 ] \
  || fail "uninstalling the last scheme must drop the shared roles"
psql_su -v scheme=VARDOMEX5 -f "$here/install.sql"

step "uninstall leaves what install did not make"
psql_su -c "CREATE TABLE public.not_of_the_scheme (a int)" -c "ALTER TABLE public.not_of_the_scheme OWNER TO vardomex5"
psql_su -v scheme=VARDOMEX5 -f "$here/uninstall.sql" 2>"$work/kept.log"
grep -q 'role vardomex5 is kept' "$work/kept.log" || { cat "$work/kept.log"; fail "no warning for the kept owner"; }
[ "$(psql_su -Atc "SELECT to_regclass('public.not_of_the_scheme') IS NOT NULL AND to_regnamespace('vardomex5') IS NULL")" = t ] \
  || fail "uninstall must drop the schema and keep a table it did not make"

echo "selftest: all passed"
