-- The demo's application table :table on the system TST, with the eight audit columns
-- and eight items, one of them cancelled. demo/load.sh runs it as the DBO login of REAL
-- (so that the default privileges of the system's schemas give the job's INP login its
-- rights) with the variables menu (the menu code, four capital letters), language (EN
-- or JA, the language of the item names) and table, once scripts/new-system.sh has set
-- the system up. A second load under the same code starts again from the demo's own rows.
SET client_encoding = 'UTF8';
SET client_min_messages = warning;
\set ON_ERROR_STOP 1

DROP TABLE IF EXISTS :table;

CREATE TABLE :table (
  ITEM_CODE CHAR(6) NOT NULL,
  ITEM_NAME VARCHAR(20) DEFAULT ' ' NOT NULL,
  ITEM_QTY DECIMAL(7,2) DEFAULT 0 NOT NULL,
  ITEM_DAY CHAR(8) DEFAULT ' ' NOT NULL,
  Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL,
  Z_CANCEL_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_CHANGE CHAR(17) DEFAULT ' ' NOT NULL,
  Z_CHANGE_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_ADD CHAR(17) DEFAULT ' ' NOT NULL,
  Z_ADD_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_LAST_COMPUTER CHAR(15) DEFAULT ' ' NOT NULL,
  Z_LAST_JOB CHAR(10) DEFAULT ' ' NOT NULL,
  PRIMARY KEY (ITEM_CODE)
);

INSERT INTO :table (ITEM_CODE, ITEM_NAME, ITEM_QTY, ITEM_DAY, Z_ADD, Z_CANCEL, Z_LAST_JOB)
SELECT code, CASE WHEN :'language' = 'JA' THEN ja ELSE en END, qty, day, day || '090000000', cancel,
       :'menu' || '010101'
FROM (VALUES
  ('A100', 'Apples', 'りんご', 12.5, '20261201', ' '),
  ('B200', 'Bread', '食パン', 3, '20261202', ' '),
  ('C300', 'Cheese', 'チーズ', 7.25, '20261203', ' '),
  ('D400', 'Dates', 'なつめやし', 40, '20261204', ' '),
  ('E500', 'Eggs', '鶏卵', 144, '20261205', ' '),
  ('F600', 'Figs', '無花果', 0.5, '20261206', ' '),
  ('G700', 'Grapes', 'ぶどう', 9.99, '20261207', ' '),
  ('H800', 'Honey', '蜂蜜', 2, '20261208', '20261210090000000')
) AS v (code, en, ja, qty, day, cancel);
