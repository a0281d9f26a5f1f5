-- The Velmoran database: one SQLite file holding every record of the program.
-- This script creates a new, empty database with its one Options row.  The
-- program runs it (compiled in) when it lays down a new database; it runs as
-- well in the sqlite3 shell:  sqlite3 new.db < schema.sql
--
-- How values are stored.  Every part of the program follows these rules.
--
-- Keys     INTEGER PRIMARY KEY AUTOINCREMENT: 64-bit (qint64 in C++) and never
--          reused, not even after the newest row was deleted.  Key 0 is never
--          stored; the program uses it for "no record".  Log.FormulaID and
--          LogChem.ChemicalID are plain copies, not references: a log keeps them
--          after the formula or chemical is gone.
-- Money    declared MONEY: an INTEGER count of ten-thousandths of the currency
--          unit (12.50 is stored as 125000), exact in sums.  In C++ it is
--          vlm::app::Money (Money::toDb / Money::fromDb).  A product of money
--          and a REAL quantity computed in SQL is a REAL in the same unit;
--          Money::fromDb rounds it to the nearest ten-thousandth.  A CHECK keeps
--          any other form (a REAL, a text) out of the column.
-- Dates    declared DATETIME: ISO 8601 text in local time, exactly
--          'YYYY-MM-DD HH:MM:SS' (a date without a time of day has 00:00:00),
--          so the text sorts in time order and SQLite's date functions read it.
--          "No date" (the program's zero date, 1899-12-30 00:00:00) is NULL.
--          In C++: dateToDb / dateFromDb.  A CHECK keeps other forms out.
-- Text     declared VARCHAR(n), or TEXT for long texts (XML documents).  n is
--          the width the pick list gives the column; SQLite does not cut longer
--          text.  Text compares without regard to case (COLLATE NOCASE, ASCII
--          letters), as LIKE does.
-- Numbers  quantities are REAL; counts, codes and indexes INTEGER; flags are
--          BOOLEAN holding 0 or 1.
-- XML      the CustomMix and Results documents are kept whole as their XML text
--          (TEXT); a text that is not XML loads as an empty document.  In C++:
--          xmlToDb / xmlFromDb.
--
-- Foreign keys are enforced: the program switches them on for every connection
-- (PRAGMA foreign_keys=ON).  A chemical used by a formula line and a log used by
-- a prescription cannot be deleted; deleting a formula, a patient or a log takes
-- its lines, prescriptions or chemical snapshot with it.

PRAGMA application_id = 1447841106;  -- 'VLMR': marks the file as one of ours

CREATE TABLE Formula (
  FormulaID        INTEGER PRIMARY KEY AUTOINCREMENT,
  frm_Name         VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  frm_Desc         VARCHAR(100) NOT NULL DEFAULT '' COLLATE NOCASE,
  frm_Strength     VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  frm_Units        VARCHAR(20)  NOT NULL DEFAULT 'MLS' COLLATE NOCASE,
  frm_Instructions VARCHAR(255) NOT NULL DEFAULT '' COLLATE NOCASE,
  frm_Quantity     INTEGER      NOT NULL DEFAULT 0,
  frm_JarSize      INTEGER      NOT NULL DEFAULT 3,
  frm_FormType     INTEGER      NOT NULL DEFAULT 3,
  frm_AWP          MONEY        NOT NULL DEFAULT 0 CHECK (typeof(frm_AWP) = 'integer'),
  frm_NDC          VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  frm_GUID         CHAR(36)     NOT NULL DEFAULT '' COLLATE NOCASE,
  frm_Mix          TEXT         NOT NULL DEFAULT ''
);
CREATE INDEX Formula_Name ON Formula (frm_Name);
CREATE INDEX Formula_NDC ON Formula (frm_NDC);

CREATE TABLE Chemical (
  ChemicalID       INTEGER PRIMARY KEY AUTOINCREMENT,
  chm_Name         VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  chm_Units        VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  chm_Lot          VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  chm_NDC          VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  chm_Cost         MONEY        NOT NULL DEFAULT 0 CHECK (typeof(chm_Cost) = 'integer'),
  chm_AWP          MONEY        NOT NULL DEFAULT 0 CHECK (typeof(chm_AWP) = 'integer'),
  chm_Notes        VARCHAR(255) NOT NULL DEFAULT '' COLLATE NOCASE,
  chm_Form         VARCHAR(30)  NOT NULL DEFAULT '' COLLATE NOCASE,
  chm_GUID         CHAR(36)     NOT NULL DEFAULT '' COLLATE NOCASE,
  chm_Supplier     VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE
);
CREATE INDEX Chemical_Name ON Chemical (chm_Name);
CREATE INDEX Chemical_NDC ON Chemical (chm_NDC);
CREATE INDEX Chemical_Lot ON Chemical (chm_Lot);

CREATE TABLE FormChem (
  FormChemID       INTEGER PRIMARY KEY AUTOINCREMENT,
  FormulaID        INTEGER NOT NULL REFERENCES Formula (FormulaID) ON DELETE CASCADE,
  ChemicalID       INTEGER NOT NULL REFERENCES Chemical (ChemicalID),
  fch_Qty          REAL,
  fch_QS           BOOLEAN NOT NULL DEFAULT 0 CHECK (fch_QS IN (0, 1)),
  fch_Active       BOOLEAN NOT NULL DEFAULT 1 CHECK (fch_Active IN (0, 1))
);
CREATE INDEX FormChem_Formula ON FormChem (FormulaID);
CREATE INDEX FormChem_Chemical ON FormChem (ChemicalID);

CREATE TABLE Log (
  LogID            INTEGER PRIMARY KEY AUTOINCREMENT,
  FormulaID        INTEGER      NOT NULL DEFAULT 0,
  log_Name         VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  log_Strength     VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  log_Desc         VARCHAR(100) NOT NULL DEFAULT '' COLLATE NOCASE,
  log_Units        VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  log_FormType     INTEGER      NOT NULL DEFAULT 0,
  log_Quantity     INTEGER      NOT NULL DEFAULT 0,
  log_JarSize      INTEGER      NOT NULL DEFAULT 0,
  log_NDC          VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  log_Date         DATETIME CHECK (log_Date IS NULL OR log_Date GLOB
                     '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  log_Lot          VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  log_Initials     VARCHAR(10)  NOT NULL DEFAULT '' COLLATE NOCASE,
  log_Verified     VARCHAR(10)  NOT NULL DEFAULT '' COLLATE NOCASE,
  log_Results      TEXT         NOT NULL DEFAULT '',
  log_Version      VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  log_AWP          MONEY        NOT NULL DEFAULT 0 CHECK (typeof(log_AWP) = 'integer'),
  log_Cost         MONEY        NOT NULL DEFAULT 0 CHECK (typeof(log_Cost) = 'integer'),
  log_Notes        VARCHAR(255) NOT NULL DEFAULT '' COLLATE NOCASE,
  log_Mix          TEXT         NOT NULL DEFAULT ''
);
CREATE INDEX Log_Name ON Log (log_Name);
CREATE INDEX Log_NDC ON Log (log_NDC);
CREATE INDEX Log_Lot ON Log (log_Lot);
CREATE INDEX Log_Date ON Log (log_Date);

CREATE TABLE LogChem (
  LogChemID        INTEGER PRIMARY KEY AUTOINCREMENT,
  LogID            INTEGER NOT NULL REFERENCES Log (LogID) ON DELETE CASCADE,
  ChemicalID       INTEGER      NOT NULL DEFAULT 0,
  lch_Name         VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  lch_Units        VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  lch_Lot          VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  lch_NDC          VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  lch_Cost         MONEY        NOT NULL DEFAULT 0 CHECK (typeof(lch_Cost) = 'integer'),
  lch_AWP          MONEY        NOT NULL DEFAULT 0 CHECK (typeof(lch_AWP) = 'integer'),
  lch_Supplier     VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  lch_Form         VARCHAR(30)  NOT NULL DEFAULT '' COLLATE NOCASE,
  lch_GUID         CHAR(36)     NOT NULL DEFAULT '' COLLATE NOCASE,
  lch_QTY          REAL
);
CREATE INDEX LogChem_Log ON LogChem (LogID);

CREATE TABLE Patient (
  PatientID        INTEGER PRIMARY KEY AUTOINCREMENT,
  pat_FName        VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_LName        VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_Address1     VARCHAR(100) NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_Address2     VARCHAR(100) NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_City         VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_State        VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_Zip          VARCHAR(20)  NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_Country      VARCHAR(50)  NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_BDay         DATETIME CHECK (pat_BDay IS NULL OR pat_BDay GLOB
                     '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  pat_Phone        VARCHAR(30)  NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_Fax          VARCHAR(30)  NOT NULL DEFAULT '' COLLATE NOCASE,
  pat_Notes        VARCHAR(255) NOT NULL DEFAULT '' COLLATE NOCASE
);
CREATE INDEX Patient_Name ON Patient (pat_LName, pat_FName);
CREATE INDEX Patient_Phone ON Patient (pat_Phone);

-- The Patients view edits these rows in its grid, so the edited columns may
-- be NULL (an emptied cell).
CREATE TABLE RXs (
  RXsID            INTEGER PRIMARY KEY AUTOINCREMENT,
  LogID            INTEGER NOT NULL REFERENCES Log (LogID),
  PatientID        INTEGER NOT NULL REFERENCES Patient (PatientID) ON DELETE CASCADE,
  rxs_Date         DATETIME CHECK (rxs_Date IS NULL OR rxs_Date GLOB
                     '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  rxs_QTY          REAL DEFAULT 0,
  rxs_Cost         MONEY DEFAULT 0 CHECK (rxs_Cost IS NULL OR typeof(rxs_Cost) = 'integer'),
  rxs_Price        MONEY DEFAULT 0 CHECK (rxs_Price IS NULL OR typeof(rxs_Price) = 'integer'),
  rxs_Consult      VARCHAR(255) DEFAULT '' COLLATE NOCASE,
  rxs_Doctor       VARCHAR(50)  DEFAULT '' COLLATE NOCASE
);
CREATE INDEX RXs_Patient ON RXs (PatientID);
CREATE INDEX RXs_Log ON RXs (LogID);

-- One row: the version of the database, raised by the database updater.
CREATE TABLE Options (
  opt_Version      NUMERIC NOT NULL DEFAULT 1
);
INSERT INTO Options (opt_Version) VALUES (1);
