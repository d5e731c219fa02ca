-- KVR OC Vezad: the roles install.sql makes for the scheme named by the setting kvr.scheme,
-- included with \ir by install.sql and uninstall.sql. Each role carries its mark as its
-- comment, so neither script ever takes a role someone else made.

CREATE TEMP TABLE kvr_install_roles (
  rolname    name PRIMARY KEY,
  mark       text NOT NULL,
  login      boolean NOT NULL,
  createrole boolean NOT NULL,
  member_of  name,            -- the one group it belongs to
  shared     boolean NOT NULL, -- one per cluster, not per scheme
  position   integer NOT NULL
);
INSERT INTO kvr_install_roles VALUES
  ('kvr_operators',       'KVR OC Vezad: group of the operators', false, false, NULL, true, 1),
  ('kvr_exchange_logins', 'KVR OC Vezad: group of the exchange logins', false, false, NULL, true, 2),
  ('kvr_login_admin',     'KVR OC Vezad: owner of the exchange password change', false, true, NULL, true, 3),
  ('kvr_user',            'KVR OC Vezad: operator', true, false, 'kvr_operators', true, 4),
  ('kvrocexportlogin',    'KVR OC Vezad: exchange login', true, false, 'kvr_exchange_logins', true, 5),
  (lower(current_setting('kvr.scheme')), 'KVR OC Vezad: scheme owner', true, false, NULL, false, 6)
  ON CONFLICT DO NOTHING;
