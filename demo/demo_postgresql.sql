-- The demo's rows on the test system TST (tests/fixtures/postgresql.sql and
-- system_tables_postgresql.sql must be loaded): the application table :table with
-- the eight audit columns and seven items, one of them cancelled, and the menu rows of
-- the menu code :menu (language EN, no login asked: security X). demo/load.sh runs it
-- as the DBO login of REAL with the variables menu (four capital letters) and table,
-- and adds the program lines of the job after it. A second load under the same code
-- starts again from the demo's own rows.
SET client_encoding = 'UTF8';
SET client_min_messages = warning;
\set ON_ERROR_STOP 1

DELETE FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_MENU_TABLE WHERE SYSTEM_MENU0 = :'menu';
DELETE FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB LIKE :'menu' || '%';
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

INSERT INTO :table (ITEM_CODE, ITEM_NAME, ITEM_QTY, ITEM_DAY, Z_ADD, Z_LAST_JOB) VALUES
  ('A100', 'Apples', 12.5, '20261201', '20261201090000000', :'menu' || '010101'),
  ('B200', 'Bread', 3, '20261202', '20261202090000000', :'menu' || '010101'),
  ('C300', 'Cheese', 7.25, '20261203', '20261203090000000', :'menu' || '010101'),
  ('D400', 'Dates', 40, '20261204', '20261204090000000', :'menu' || '010101'),
  ('E500', 'Eggs', 144, '20261205', '20261205090000000', :'menu' || '010101'),
  ('F600', 'Figs', 0.5, '20261206', '20261206090000000', :'menu' || '010101'),
  ('G700', 'Grapes', 9.99, '20261207', '20261207090000000', :'menu' || '010101');
INSERT INTO :table (ITEM_CODE, ITEM_NAME, ITEM_QTY, ITEM_DAY, Z_ADD, Z_CANCEL, Z_LAST_JOB) VALUES
  ('H800', 'Honey', 2, '20261208', '20261208090000000', '20261210090000000', :'menu' || '010101');

-- The menu: the system's own row, the group, the list and its one job, an input form.
INSERT INTO K_TST_R_M_ZZZZ.ZZZZZZ_K_MENU_TABLE (SYSTEM_LANG, SYSTEM_MENU0, SYSTEM_MENU1, SYSTEM_MENU2,
    SYSTEM_MENU3, SYSTEM_MENU, SYSTEM_SECURITY, SYSTEM_PERMISSION, SYSTEM_PROGRAM_KIND) VALUES
  ('EN', :'menu', '00', '00', '00', 'Demo system', 'X', 'ZZZZ', 'OUTPUT'),
  ('EN', :'menu', '01', '00', '00', 'Stock', 'X', 'ZZZZ', 'OUTPUT'),
  ('EN', :'menu', '01', '01', '00', 'Items', 'X', 'ZZZZ', 'OUTPUT'),
  ('EN', :'menu', '01', '01', '01', 'Items: query/add/change/cancel', 'X', 'ZZZZ', 'INPUT');
