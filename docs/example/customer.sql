-- The worked example's application table, for PostgreSQL and MariaDB alike and for
-- either side: the names carry no schema or database, so the text is run once as the
-- DBO login of REAL with REAL's master schema (PostgreSQL: search_path) or database
-- (MariaDB: the database argument) as the default, and once as TEST's DBO the same way
-- (docs/authoring.md, section 15). Running it again starts the table afresh.
DROP TABLE IF EXISTS CUSTOMER;
CREATE TABLE CUSTOMER (
  CUST_CODE CHAR(6) NOT NULL,
  CUST_NAME VARCHAR(30) DEFAULT ' ' NOT NULL,
  CUST_CITY VARCHAR(20) DEFAULT ' ' NOT NULL,
  Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL,
  Z_CANCEL_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_CHANGE CHAR(17) DEFAULT ' ' NOT NULL,
  Z_CHANGE_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_ADD CHAR(17) DEFAULT ' ' NOT NULL,
  Z_ADD_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_LAST_COMPUTER CHAR(15) DEFAULT ' ' NOT NULL,
  Z_LAST_JOB CHAR(10) DEFAULT ' ' NOT NULL,
  PRIMARY KEY (CUST_CODE)
);
INSERT INTO CUSTOMER (CUST_CODE, CUST_NAME, CUST_CITY) VALUES
  ('C001', 'Ada Stores', 'Leeds'),
  ('C002', 'Brook & Sons', 'York');
