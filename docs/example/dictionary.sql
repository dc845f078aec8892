-- The worked example's dictionary rows: the definition and title of each column of the
-- customer table, for PostgreSQL and MariaDB alike. The runtime reads the dictionary of
-- REAL only, also in a TEST run: run this once as the DBO login of REAL with REAL's
-- master schema (PostgreSQL: search_path) or database (MariaDB: the database argument)
-- as the default (docs/authoring.md, sections 8 and 15). Running it again replaces the rows.
--
-- The row of the system's language (field 1 of the settings file, EN here) gives the
-- definition: the SQL type and its lengths, the form type and lengths, the title, the
-- message and the checks. A row of another language gives only that language's title
-- and message. SYSTEM_PERMISSION is the permission of the table, ZZZZ for a table whose
-- name carries none.
DELETE FROM ZZZZZZ_K_DICTIONARY_TABLE WHERE SYSTEM_DATA_NAME IN ('CUST_CODE', 'CUST_NAME', 'CUST_CITY');
INSERT INTO ZZZZZZ_K_DICTIONARY_TABLE
  (SYSTEM_LANG, SYSTEM_DATA_NAME, SYSTEM_PERMISSION, SYSTEM_DEFAULT_TYPE, SYSTEM_DEFAULT_LENGTH1,
   SYSTEM_DEFAULT_LENGTH2, SYSTEM_TYPE1, SYSTEM_TYPE2, SYSTEM_LENGTH1, SYSTEM_LENGTH2, SYSTEM_TITLE,
   SYSTEM_MESSAGE) VALUES
  ('EN', 'CUST_CODE', 'ZZZZ', 'CHAR', 6, 0, ' ', ' ', 6, 0, 'Code', 'The customer''s code'),
  ('EN', 'CUST_NAME', 'ZZZZ', 'VARCHAR', 30, 0, 'S', 'L', 30, 0, 'Name', 'The customer''s name'),
  ('EN', 'CUST_CITY', 'ZZZZ', 'VARCHAR', 20, 0, 'S', 'L', 20, 0, 'City', 'The town of the address'),
  ('JA', 'CUST_CODE', 'ZZZZ', 'CHAR', 6, 0, ' ', ' ', 6, 0, 'コード', '顧客コード'),
  ('JA', 'CUST_NAME', 'ZZZZ', 'VARCHAR', 30, 0, 'S', 'L', 30, 0, '名前', '顧客名'),
  ('JA', 'CUST_CITY', 'ZZZZ', 'VARCHAR', 20, 0, 'S', 'L', 20, 0, '都市', '住所の都市');
