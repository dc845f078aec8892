-- The worked example's application table on the system SHP, for PostgreSQL and MariaDB
-- alike: run it as the DBO login of REAL (k_shp_r_d_zzzz on PostgreSQL, K_SHP_R_D_ZZZZ on
-- MariaDB). Running it again starts the table afresh.
DROP TABLE IF EXISTS k_shp_r_m_zzzz.CUSTOMER;
CREATE TABLE k_shp_r_m_zzzz.CUSTOMER (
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
INSERT INTO k_shp_r_m_zzzz.CUSTOMER (CUST_CODE, CUST_NAME, CUST_CITY) VALUES
  ('C001', 'Ada Stores', 'Leeds'),
  ('C002', 'Brook & Sons', 'York');
