-- Requests for the request window's benchmark: :requests of them, of the four kinds in
-- turn and in every state, spread over the last 29 days (all inside the window's default
-- range), for the clients demo-data.sql made.
--   psql -v scheme=VARDOMEX5 -v requests=100000 -f bench/dr-requests.sql
\set ON_ERROR_STOP on
SELECT lower(:'scheme') AS schema_name \gset
SET search_path = :"schema_name";
BEGIN;
CREATE TEMP TABLE bench_requests ON COMMIT DROP AS
SELECT k, k % 4 AS kind, (k / 4) % 3 AS state, 1 + k % 600 AS client_id,
       date_trunc('second', localtimestamp) - make_interval(mins => ((k * 37) % (29 * 24 * 60))::integer) AS date_of
  FROM generate_series(1, :requests) k;
INSERT INTO dr_requests (dr_request_id, client_id, card_number, service_id, amount, date_of,
                         request_state_id, cancel_cause_id, send_state)
SELECT k, client_id, 7800000000 + k, 1 + k % 6, (1 + k % 40) * 250, date_of, state,
       CASE WHEN state = 2 THEN 1 + k % 5 END, 0
  FROM bench_requests WHERE kind = 0;
INSERT INTO dd_requests (dd_request_id, client_id, card_number, service_id, amount, date_of,
                         request_state_id, cancel_cause_id, send_state)
SELECT k, client_id, 7800000000 + k, 1 + k % 6, (1 + k % 40) * 500, date_of, state,
       CASE WHEN state = 2 THEN 1 + k % 5 END, 0
  FROM bench_requests WHERE kind = 1;
INSERT INTO oil_requests (oil_request_id, client_id, card_number, service_id, amount, date_of,
                          request_state_id, cancel_cause_id, date_begin, date_end, send_state)
SELECT k, client_id, 7800000000 + k, 1 + k % 6, (1 + k % 20) * 10, date_of, state,
       CASE WHEN state = 2 THEN 6 + k % 4 END, date_of + interval '1 day', date_of + interval '8 days', 0
  FROM bench_requests WHERE kind = 2;
INSERT INTO ilo_card_requests (request_id, client_id, card_number, service_id, limit_type,
                               daily_limit, weekly_limit, monthly_limit, date_of,
                               request_state_id, cancel_cause_id, send_state)
SELECT k, client_id, 7800000000 + k, 1 + k % 8, k % 3, 100, 600, 2500, date_of, state,
       CASE WHEN state = 2 THEN 12 END, 0
  FROM bench_requests WHERE kind = 3;
COMMIT;
