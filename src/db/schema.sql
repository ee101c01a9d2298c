-- The herd database: sow cards, their vaccination slots, the production sheets, the two farm-wide
-- care sheets, the pig-sales ledger and the sign-in password.
-- Date-times are stored as text "YYYY-MM-DD HH:MM:SS" in local time, so text order is time order.
-- Ids are never given twice (AUTOINCREMENT), so rows that still name a deleted record can never
-- attach to a new one.

CREATE TABLE dolmarvent_kp (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    品种 TEXT,
    母猪卡号 TEXT,
    胎次 INTEGER,
    配种公猪1 TEXT,
    配种公猪2 TEXT,
    配种公猪3 TEXT,
    配种日期1 DATETIME,
    配种日期2 DATETIME,
    配种日期3 DATETIME,
    分娩日期 DATETIME,
    是否分娩 TEXT,
    断奶日期 DATETIME,
    是否断奶 TEXT,
    添加时间 DATETIME DEFAULT (datetime('now', 'localtime'))
);
-- A card number belongs to one card; the save checks it first and says so.
CREATE UNIQUE INDEX dolmarvent_kp_母猪卡号 ON dolmarvent_kp (母猪卡号);
CREATE INDEX dolmarvent_kp_分娩日期 ON dolmarvent_kp (分娩日期);
CREATE INDEX dolmarvent_kp_断奶日期 ON dolmarvent_kp (断奶日期);
-- The directory's filters by the day, month or year a card was added read a range of this index.
CREATE INDEX dolmarvent_kp_添加时间 ON dolmarvent_kp (添加时间);

-- One row per filled vaccination slot; 管理卡编号 is the card's id.
CREATE TABLE mumy (
    管理卡编号 INTEGER,
    类型 TEXT,
    位置 INTEGER,
    免疫时间 DATETIME,
    免疫剂量 TEXT
);
CREATE INDEX mumy_slot ON mumy (管理卡编号, 类型, 位置);

-- One row per parity block of a sow's production sheet; 母猪卡号 is the card NUMBER.
CREATE TABLE dolmarvent_sc (
    母猪卡号 TEXT,
    位置 INTEGER,
    胎次 TEXT,
    分娩日期 TEXT,
    分娩头数 TEXT,
    断奶日期 TEXT,
    断奶头数 TEXT,
    备注 TEXT,
    评估 TEXT
);
CREATE INDEX dolmarvent_sc_block ON dolmarvent_sc (母猪卡号, 位置);

CREATE TABLE mubj (
    位置 INTEGER,
    日期 TEXT,
    保健意见 TEXT,
    保健药品 TEXT,
    保健评估 TEXT
);
CREATE INDEX mubj_位置 ON mubj (位置);

CREATE TABLE mucc (
    位置 INTEGER,
    日期 TEXT,
    驱虫意见 TEXT,
    驱虫药品 TEXT,
    驱虫评估 TEXT
);
CREATE INDEX mucc_位置 ON mucc (位置);

CREATE TABLE mucl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    日期 DATETIME,
    介绍人 TEXT,
    头数 INTEGER,
    重量 REAL,
    单价 REAL,
    金额 REAL,
    介绍费 REAL,
    余额 REAL,
    备注 TEXT,
    重量单位 TEXT
);
CREATE INDEX mucl_日期 ON mucl (日期);

-- adminpass holds the sign-in password as an Argon2id hash ("$argon2id$..."); a value of an older
-- file in any other form is the password itself.
CREATE TABLE admin (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    adminpass TEXT
);
