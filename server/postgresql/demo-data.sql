-- KVR OC Vezad: demo data for an installed scheme.
--
--   psql -v scheme=VARDOMEX5 -v oc_clients=1000 -v lnr_clients=300 -v requests=400 \
--        -f server/postgresql/demo-data.sql
--
-- Replaces clients, transactions, the transaction queue, requests, services, report
-- marks and request parameters of the scheme; sets emitent and filial and switches
-- the bonus club off. Exchange parameters are configuration and stay as they are.
-- The data are the same on every run for the same counts (only dates follow today),
-- so tests can rely on them. Defaults: 200 OC clients, 50 LNR clients, 120 requests.

\ir scheme-argument.sql
\if :{?oc_clients}
\else
  \set oc_clients 200
\endif
\if :{?lnr_clients}
\else
  \set lnr_clients 50
\endif
\if :{?requests}
\else
  \set requests 120
\endif

SELECT set_config('kvr.scheme', :'scheme', false),
       set_config('kvr.oc_clients', :'oc_clients', false),
       set_config('kvr.lnr_clients', :'lnr_clients', false),
       set_config('kvr.requests', :'requests', false) \gset

DO $$
DECLARE
  v_scheme text := current_setting('kvr.scheme');
  v_var    text;
BEGIN
  IF v_scheme !~ '^[A-Za-z][A-Za-z0-9_]*$' OR length(v_scheme) > 63 THEN
    RAISE EXCEPTION 'demo-data.sql: "%" is no valid scheme name', v_scheme USING ERRCODE = '42602';
  END IF;
  IF to_regclass(format('%I.oc_clients', lower(v_scheme))) IS NULL THEN
    RAISE EXCEPTION 'demo-data.sql: scheme "%" is not installed', v_scheme
      USING ERRCODE = '3F000', HINT = 'Run install.sql for it first.';
  END IF;
  FOREACH v_var IN ARRAY ARRAY['oc_clients', 'lnr_clients', 'requests'] LOOP
    IF current_setting('kvr.' || v_var) !~ '^[0-9]{1,7}$' THEN
      RAISE EXCEPTION 'demo-data.sql: % must be a whole number from 0 to 9999999, got "%"',
        v_var, current_setting('kvr.' || v_var) USING ERRCODE = '22023';
    END IF;
  END LOOP;
END $$;

SELECT lower(:'scheme') AS s \gset

BEGIN;
SET search_path = :"s", pg_temp;

-- Deterministic scatter: a different, well-spread number for each (i, salt).
CREATE FUNCTION pg_temp.h(i bigint, salt integer) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT ((i * 2654435761 + salt * 40503) # (salt * 2246822519)) % 1000003 $$;

CREATE FUNCTION pg_temp.pick(a text[], i bigint, salt integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT a[1 + pg_temp.h(i, salt) % array_length(a, 1)] $$;

TRUNCATE trn_queue, transactions, oc_clients, lnr_clients, services,
         dr_requests, dd_requests, oil_requests, ilo_card_requests,
         order_lines_report, dr_params RESTART IDENTITY;

INSERT INTO services (service_id, service_name) VALUES
  (1, 'АИ-92'), (2, 'АИ-95'), (3, 'АИ-98'), (4, 'ДТ'), (5, 'ДТ зимнее'),
  (6, 'Газ СУГ'), (7, 'Автомойка'), (8, 'Шиномонтаж');

UPDATE kvr_settings
   SET emitent = 'ООО «ТопливоКарт-Юг»', filial = 'Ростовский филиал',
       bonus_club = 0, source_data = 1, client_type_export = 0;

INSERT INTO dr_params (dr_param_name, dr_param_value) VALUES
  ('DR_PERIOD_DAYS', 30), ('DR_PRICE', 150), ('DR_SHOW_SETTINGS', 0),
  ('DR_AUTO_CONFIRM', 0), ('OIL_PERIOD_DAYS', 7), ('OIL_AUTO_CONFIRM', 0);

-- Word lists. Surnames come as male form, female form, Latin spelling for e-mails.
CREATE TEMP VIEW words AS SELECT
  ARRAY['ООО', 'ООО', 'ООО', 'АО', 'ЗАО', 'ПАО'] AS forms,
  ARRAY['Ромашка', 'Вектор', 'Северный ветер', 'ТрансЛогистик', 'Д''Артаньян', 'Агрокубань',
        'СтройМонтаж', 'Южный терминал', 'Автоколонна 1417', 'Нефтебаза Приморская',
        'Хлебозавод № 3', 'Такси О''Кей', 'Гранит', 'Меридиан', 'Сибирский лес', 'Волга-Транзит',
        'Энергия', 'Колос', 'Ласточка', 'Дорожник', 'Рыбный двор', 'Альфа-Строй', 'Техносервис',
        'Уральские самоцветы', 'Бетон-Инвест', 'Почта Экспресс', 'Шато Д''Ор', 'Донской хлеб'] AS firms,
  ARRAY['romashka', 'vektor', 'sevveter', 'translogistik', 'dartanyan', 'agrokuban',
        'stroymontazh', 'yugterminal', 'avtokolonna1417', 'neftebaza-prim',
        'hlebozavod3', 'taxi-okey', 'granit', 'meridian', 'siblesa', 'volga-tranzit',
        'energiya', 'kolos', 'lastochka', 'dorozhnik', 'rybdvor', 'alfastroy', 'tehnoservis',
        'uralsamocvety', 'beton-invest', 'pochta-express', 'chateau-dor', 'donhleb'] AS firms_lat,
  ARRAY['info', 'buh', 'office', 'zakaz', 'director', 'fuel'] AS mailboxes,
  ARRAY['Иванов', 'Петров', 'Смирнов', 'Кузнецов', 'Попов', 'Васильев', 'Соколов', 'Михайлов',
        'Новиков', 'Фёдоров', 'Морозов', 'Волков', 'Алексеев', 'Лебедев', 'Семёнов', 'Егоров',
        'Павлов', 'Козлов', 'Степанов', 'Николаев', 'Орлов', 'Андреев', 'Макаров', 'Никитин',
        'Захаров', 'О''Нил', 'Д''Аламбер', 'Шевченко'] AS sur_m,
  ARRAY['Иванова', 'Петрова', 'Смирнова', 'Кузнецова', 'Попова', 'Васильева', 'Соколова', 'Михайлова',
        'Новикова', 'Фёдорова', 'Морозова', 'Волкова', 'Алексеева', 'Лебедева', 'Семёнова', 'Егорова',
        'Павлова', 'Козлова', 'Степанова', 'Николаева', 'Орлова', 'Андреева', 'Макарова', 'Никитина',
        'Захарова', 'О''Нил', 'Д''Аламбер', 'Шевченко'] AS sur_f,
  ARRAY['ivanov', 'petrov', 'smirnov', 'kuznetsov', 'popov', 'vasiliev', 'sokolov', 'mihaylov',
        'novikov', 'fedorov', 'morozov', 'volkov', 'alekseev', 'lebedev', 'semenov', 'egorov',
        'pavlov', 'kozlov', 'stepanov', 'nikolaev', 'orlov', 'andreev', 'makarov', 'nikitin',
        'zaharov', 'oneil', 'dalembert', 'shevchenko'] AS sur_lat,
  ARRAY['Александр', 'Сергей', 'Дмитрий', 'Андрей', 'Алексей', 'Михаил', 'Иван', 'Николай',
        'Владимир', 'Евгений', 'Олег', 'Павел'] AS first_m,
  ARRAY['Александрович', 'Сергеевич', 'Дмитриевич', 'Андреевич', 'Иванович', 'Петрович',
        'Николаевич', 'Владимирович'] AS patr_m,
  ARRAY['Елена', 'Ольга', 'Татьяна', 'Наталья', 'Ирина', 'Анна', 'Мария', 'Светлана',
        'Екатерина', 'Юлия'] AS first_f,
  ARRAY['Александровна', 'Сергеевна', 'Ивановна', 'Петровна', 'Николаевна', 'Владимировна',
        'Андреевна', 'Михайловна'] AS patr_f,
  ARRAY['mail.ru', 'yandex.ru', 'rambler.ru', 'bk.ru', 'list.ru', 'inbox.ru', 'gmail.com'] AS domains,
  ARRAY['ТК', 'Д', 'КС', 'ТП'] AS contract_prefixes,
  ARRAY['Основной договор на топливные карты', 'Работает по предоплате',
        'Лимиты согласованы с руководством', 'Карты выданы водителям автоколонны',
        'Счета высылать на эл. почту', 'Клиент с 2015 года', 'Перезаключить договор в конце года',
        'Работает через агента', 'Контакт: бухгалтер, тел. 8 (863) 200-10-20',
        'Контакт: г-н О''Нил', 'Постоплата, отсрочка 10 дней', 'Сезонный клиент (уборочная)'] AS notes;

-- One row per client of both sources; n is the client's number, src 0 OC, 1 LNR.
-- The salt differs by source so the two lists do not mirror each other.
CREATE TEMP TABLE demo_clients ON COMMIT DROP AS
SELECT src, n, person, firm_kind, kvr_state, in_work, export_to_kvr,
       left(CASE WHEN person
                 THEN CASE WHEN female
                           THEN pg_temp.pick(w.sur_f, n, s + 1) || ' ' || pg_temp.pick(w.first_f, n, s + 2) || ' ' || pg_temp.pick(w.patr_f, n, s + 3)
                           ELSE pg_temp.pick(w.sur_m, n, s + 1) || ' ' || pg_temp.pick(w.first_m, n, s + 2) || ' ' || pg_temp.pick(w.patr_m, n, s + 3)
                      END
                 ELSE pg_temp.pick(w.forms, n, s + 4) || ' «' || w.firms[1 + pg_temp.h(n, s + 5) % array_length(w.firms, 1)] || '»'
            END, 40) AS name,
       CASE WHEN n % 23 = 0 THEN NULL
            WHEN person THEN pg_temp.pick(w.sur_lat, n, s + 1) || CASE WHEN female AND pg_temp.pick(w.sur_lat, n, s + 1) ~ '(ov|ev|in)$' THEN 'a' ELSE '' END || '.' || n || '@' || pg_temp.pick(w.domains, n, s + 6)
            ELSE pg_temp.pick(w.mailboxes, n, s + 7) || '@' || w.firms_lat[1 + pg_temp.h(n, s + 5) % array_length(w.firms_lat, 1)] || '.ru'
       END AS e_mail,
       CASE WHEN n % 29 = 0 THEN NULL
            ELSE format('%s-%s/%s', pg_temp.pick(w.contract_prefixes, n, s + 8), lpad(n::text, 5, '0'), 2012 + pg_temp.h(n, s + 9) % 12)
       END AS dogovor,
       CASE WHEN pg_temp.h(n, s + 10) % 4 = 0 THEN NULL ELSE pg_temp.pick(w.notes, n, s + 11) END AS note
  FROM (SELECT src, n, s,
               pg_temp.h(n, s + 12) % 5 IN (1, 3) AS person,
               pg_temp.h(n, s + 13) % 2 = 0 AS female,
               1 + (pg_temp.h(n, s + 14) % 5)::integer AS firm_kind,
               (pg_temp.h(n, s + 15) % 6)::integer AS kvr_state,
               CASE WHEN pg_temp.h(n, s + 16) % 10 = 7 THEN 0 ELSE 1 END AS in_work,
               CASE pg_temp.h(n, s + 17) % 3 WHEN 0 THEN 1 WHEN 1 THEN 0 END AS export_to_kvr
          FROM (SELECT 0 AS src, 0 AS s, n
                  FROM generate_series(1, current_setting('kvr.oc_clients')::integer) n
                UNION ALL
                SELECT 1, 100, n
                  FROM generate_series(1, current_setting('kvr.lnr_clients')::integer) n) g) c,
       words w;

INSERT INTO oc_clients (id, who, name, e_mail, kvr_state, dogovor, note, in_work, export_to_kvr)
SELECT n, CASE WHEN person THEN 0 ELSE firm_kind END, name, e_mail, kvr_state, dogovor, note,
       in_work, export_to_kvr
  FROM demo_clients WHERE src = 0;

INSERT INTO lnr_clients (client_id, client_who, client_name, e_mail, kvr_state, dogovor, descr,
                         udalena, export_to_kvr)
SELECT n, CASE WHEN person THEN 3 ELSE 2 END, name, e_mail, kvr_state, dogovor, note,
       1 - in_work, export_to_kvr
  FROM demo_clients WHERE src = 1;

-- 0 to 5 transactions per client over the last 120 days; one card per client.
INSERT INTO transactions (trn_id, client_id, client_lnr, card_number, service_id, trn_date, volume, amount)
SELECT row_number() OVER (), c.n, c.src, 7826010000000000 + c.src * 100000000000 + c.n * 10,
       1 + (pg_temp.h(c.n * 10 + j, c.src + 20) % 6)::integer,
       date_trunc('minute', localtimestamp)
         - make_interval(mins => (pg_temp.h(c.n * 10 + j, c.src + 21) % (120 * 24 * 60))::integer),
       v.volume, round(v.volume * 54.90, 2)
  FROM demo_clients c,
       generate_series(1, (pg_temp.h(c.n, c.src + 22) % 6)::integer) j,
       LATERAL (SELECT (10 + pg_temp.h(c.n * 10 + j, c.src + 23) % 700 / 10.0)::numeric(12, 3) AS volume) v;
SELECT setval(pg_get_serial_sequence('transactions', 'trn_id'), coalesce(max(trn_id), 0) + 1, false)
  FROM transactions \gset

-- Requests: kind = k mod 4 (0 DR, 1 DD, 2 OIL, 3 ILO card), state = (k div 4) mod 3, so any
-- twelve consecutive numbers hold every kind in every state. Placed over the last 45 days.
CREATE TEMP TABLE demo_requests ON COMMIT DROP AS
SELECT k, 1000 + k AS request_id, kind, state, c.src AS client_lnr, c.n AS client_id,
       7826010000000000 + c.src * 100000000000 + c.n * 10 AS card_number,
       date_trunc('second', localtimestamp)
         - make_interval(mins => (pg_temp.h(k, 30) % (45 * 24 * 60))::integer) AS date_of,
       cause
  FROM (SELECT k, k % 4 AS kind, (k / 4) % 3 AS state,
               CASE WHEN current_setting('kvr.lnr_clients')::integer > 0
                         AND (k % 5 = 0 OR current_setting('kvr.oc_clients')::integer = 0)
                    THEN 1 ELSE 0 END AS src
          FROM generate_series(1, current_setting('kvr.requests')::integer) k
         WHERE current_setting('kvr.oc_clients')::integer + current_setting('kvr.lnr_clients')::integer > 0) r
  JOIN LATERAL (SELECT r.src,
                       1 + pg_temp.h(k, 31) % CASE r.src WHEN 0 THEN current_setting('kvr.oc_clients')::integer
                                                 ELSE current_setting('kvr.lnr_clients')::integer END AS n) c ON true
  JOIN LATERAL (SELECT CASE WHEN r.state <> 2 THEN NULL
                            ELSE (CASE r.kind
                                    WHEN 0 THEN ARRAY[1, 2, 3, 4, 5]
                                    WHEN 1 THEN ARRAY[1, 2, 3, 4, 5, 11]
                                    WHEN 2 THEN ARRAY[1, 2, 5, 6, 7, 8, 9, 10]
                                    ELSE ARRAY[1, 5, 10, 12, 13, 14, 15] END)
                                 [1 + (k / 12) % CASE r.kind WHEN 0 THEN 5 WHEN 1 THEN 6 WHEN 2 THEN 8 ELSE 7 END]
                       END AS cause) x ON true;

INSERT INTO dr_requests (dr_request_id, client_id, client_lnr, card_number, service_id, amount, date_of,
                         request_state_id, cancel_cause_id, date_begin, date_end, price, send_state,
                         decided_at)
SELECT request_id, client_id, client_lnr, card_number, 1 + (pg_temp.h(k, 32) % 6)::integer,
       (1 + pg_temp.h(k, 33) % 40) * 250.00, date_of, state, cause,
       CASE WHEN state = 1 THEN date_of::date + 1 END,
       CASE WHEN state = 1 THEN date_of::date + 31 END,
       CASE WHEN state = 1 THEN 150.00 END,
       CASE WHEN state = 0 THEN 0 ELSE (pg_temp.h(k, 34) % 2)::integer END,
       CASE WHEN state <> 0 THEN date_of + interval '2 hours' END
  FROM demo_requests WHERE kind = 0;

INSERT INTO dd_requests (dd_request_id, client_id, client_lnr, card_number, service_id, amount, date_of,
                         request_state_id, cancel_cause_id, date_begin, date_end, price, send_state,
                         decided_at)
SELECT request_id, client_id, client_lnr, card_number, 1 + (pg_temp.h(k, 32) % 6)::integer,
       (1 + pg_temp.h(k, 33) % 40) * 500.00, date_of, state, cause,
       CASE WHEN state = 1 THEN date_of::date + 1 END,
       CASE WHEN state = 1 THEN date_of::date + 31 END,
       CASE WHEN state = 1 THEN 120.00 END,
       CASE WHEN state = 0 THEN 0 ELSE (pg_temp.h(k, 34) % 2)::integer END,
       CASE WHEN state <> 0 THEN date_of + interval '3 hours' END
  FROM demo_requests WHERE kind = 1;

-- OIL requests ask for a start (with a time of day); an accepted one runs 7 days from
-- the start's date. Some denials carry the server's own reason text.
INSERT INTO oil_requests (oil_request_id, client_id, client_lnr, card_number, service_id, amount, date_of,
                          request_state_id, cancel_cause_id, cancel_cause_name, date_begin, date_end,
                          send_state, decided_at)
SELECT request_id, client_id, client_lnr, card_number, 1 + (pg_temp.h(k, 32) % 6)::integer,
       (1 + pg_temp.h(k, 33) % 20) * 10.00, date_of, state, cause,
       CASE WHEN state = 2 AND pg_temp.h(k, 35) % 3 = 0
            THEN (ARRAY['Превышен суточный лимит ОИЛ по карте', 'Кошелёк заблокирован процессингом',
                        'Заявка отозвана клиентом'])[1 + pg_temp.h(k, 36) % 3] END,
       CASE WHEN state = 1 THEN (date_of + interval '1 day')::date ELSE date_of + interval '1 day' END,
       CASE WHEN state = 1 THEN (date_of + interval '1 day')::date + 7 ELSE date_of + interval '8 days' END,
       CASE WHEN state = 0 THEN 0 ELSE (pg_temp.h(k, 34) % 2)::integer END,
       CASE WHEN state <> 0 THEN date_of + interval '1 hour' END
  FROM demo_requests WHERE kind = 2;

-- Online limits: count, sum, by service, and an unknown type 5 now and then.
INSERT INTO ilo_card_requests (request_id, client_id, client_lnr, card_number, service_id, limit_type,
                               daily_limit, weekly_limit, monthly_limit, date_of, request_state_id,
                               cancel_cause_id, send_state, decided_at)
SELECT request_id, client_id, client_lnr, card_number, 1 + (pg_temp.h(k, 32) % 8)::integer,
       (ARRAY[0, 1, 2, 2, 5])[1 + pg_temp.h(k, 37) % 5], d, d * 6, d * 25, date_of, state, cause,
       CASE WHEN state = 0 THEN 0 ELSE (pg_temp.h(k, 34) % 2)::integer END,
       CASE WHEN state <> 0 THEN date_of + interval '30 minutes' END
  FROM demo_requests, LATERAL (SELECT (1 + pg_temp.h(k, 38) % 10) * 100.00 AS d) l
 WHERE kind = 3;

COMMIT;

ANALYZE oc_clients, lnr_clients, transactions;

\unset QUIET
SELECT (SELECT count(*) FROM oc_clients) AS oc_clients,
       (SELECT count(*) FROM lnr_clients) AS lnr_clients,
       (SELECT count(*) FROM transactions) AS transactions,
       (SELECT count(*) FROM dr_requests) + (SELECT count(*) FROM dd_requests)
         + (SELECT count(*) FROM oil_requests) + (SELECT count(*) FROM ilo_card_requests) AS requests;
