-- Demo data of the suite's store "台北總店" (store code TP01), for the consignment-return bills
-- of bill kind 總部: departments, employees, warehouses, projects, suppliers, a few hundred
-- products with packs, barcodes, stock and sale packages, purchase history, quotations,
-- supplier and sale promotions, purchase orders, and the return bills of 2026/09 to 2026/12
-- with their payments, vouchers, number counters and closings.
-- Everything is made deterministically from the word lists below. The helper tables and
-- functions whose names begin with DEMO_ are dropped at the end.

-- Closing traces: the period closing of 2026/08/31 and the first date allowed for new bills.
CREATE TABLE BKDEP20260831 (CLOSE_USER VARCHAR(10));
CREATE TABLE TEMPDEP_20260901 (CLOSE_USER VARCHAR(10));

-- Date as the suite's text YYYY/MM/DD.
SET TERM ^ ;
CREATE FUNCTION DEMO_YMD(D DATE) RETURNS VARCHAR(10)
AS
BEGIN
  RETURN EXTRACT(YEAR FROM D) || '/' || LPAD(EXTRACT(MONTH FROM D), 2, '0') || '/' || LPAD(EXTRACT(DAY FROM D), 2, '0');
END^
SET TERM ; ^

-- GS1 check digit of a digit string (EAN-13 from 12 digits, GTIN-14 from 13).
SET TERM ^ ;
CREATE FUNCTION DEMO_CHECK_DIGIT(S VARCHAR(20)) RETURNS CHAR(1)
AS
  DECLARE I INTEGER;
  DECLARE W INTEGER = 3;
  DECLARE T INTEGER = 0;
BEGIN
  I = CHAR_LENGTH(S);
  WHILE (I > 0) DO
  BEGIN
    T = T + W * CAST(SUBSTRING(S FROM I FOR 1) AS INTEGER);
    W = 4 - W;
    I = I - 1;
  END
  RETURN MOD(10 - MOD(T, 10), 10);
END^
SET TERM ; ^

-- Product categories: class codes, names and whether the goods come on consignment.
CREATE TABLE DEMO_CATEGORY (
  CAT INTEGER NOT NULL PRIMARY KEY,
  HI_ITEMID VARCHAR(10),
  MID_ITEMID VARCHAR(10),
  PD_ITEMID VARCHAR(10),
  PD_ITEMNAME VARCHAR(20),
  PD_CLASSID VARCHAR(5),
  PD_CLASSNAME VARCHAR(10)
);

-- Product families: each gives five products, one per variant. INPACK says which unit the
-- supplier delivers in: 0 the base unit, 1 the inner pack, 2 the outer pack. EXEMPT 1 marks
-- tax-exempt farm goods. COST is the standard cost of a base unit, SALE its list price.
CREATE TABLE DEMO_FAMILY (
  CAT INTEGER NOT NULL,
  FAM INTEGER NOT NULL,
  FNAME VARCHAR(10),
  UNITNAME VARCHAR(10),
  PACK1 VARCHAR(10),
  P1QTY INTEGER,
  PACK2 VARCHAR(10),
  P2QTY INTEGER,
  INPACK INTEGER,
  SPEC VARCHAR(15),
  COST DOUBLE PRECISION,
  SALE DOUBLE PRECISION,
  PROV VARCHAR(10),
  EXEMPT INTEGER,
  UDIS DOUBLE PRECISION,
  VARIANTS VARCHAR(60),
  PRIMARY KEY (CAT, FAM)
);

INSERT INTO DEMO_CATEGORY VALUES (1, 'A', 'A0', 'A01', '零食餅乾', '2', '寄賣商品');
INSERT INTO DEMO_CATEGORY VALUES (2, 'A', 'A0', 'A02', '飲料沖泡', '1', '買斷商品');
INSERT INTO DEMO_CATEGORY VALUES (3, 'A', 'A0', 'A03', '調味醬料', '1', '買斷商品');
INSERT INTO DEMO_CATEGORY VALUES (4, 'A', 'A0', 'A04', '米糧乾貨', '1', '買斷商品');
INSERT INTO DEMO_CATEGORY VALUES (5, 'B', 'B0', 'B01', '清潔用品', '1', '買斷商品');
INSERT INTO DEMO_CATEGORY VALUES (6, 'B', 'B0', 'B02', '個人護理', '2', '寄賣商品');
INSERT INTO DEMO_CATEGORY VALUES (7, 'B', 'B0', 'B03', '紙品家用', '1', '買斷商品');
INSERT INTO DEMO_CATEGORY VALUES (8, 'C', 'C0', 'C01', '文具用品', '2', '寄賣商品');
INSERT INTO DEMO_CATEGORY VALUES (9, 'C', 'C0', 'C02', '書籍雜誌', '2', '寄賣商品');
INSERT INTO DEMO_CATEGORY VALUES (10, 'D', 'D0', 'D01', '寵物用品', '2', '寄賣商品');

INSERT INTO DEMO_FAMILY VALUES (1, 1, '洋芋片', '包', '打', 12, '箱', 4, 1, '65g', 18, 30, 'F001', 0, 100, '原味,海苔,烤肉,起司,辣味');
INSERT INTO DEMO_FAMILY VALUES (1, 2, '蘇打餅乾', '盒', '打', 12, '箱', 6, 1, '300g', 35, 59, 'F006', 0, 100, '原味,香蔥,芝麻,全麥,起司');
INSERT INTO DEMO_FAMILY VALUES (1, 3, '夾心酥', '包', '打', 12, '箱', 6, 1, '180g', 22, 39, 'F006', 0, 100, '花生,巧克力,草莓,檸檬,奶油');
INSERT INTO DEMO_FAMILY VALUES (1, 4, '牛肉乾', '包', '盒', 10, '箱', 10, 1, '150g', 95, 159, 'F011', 0, 100, '原味,黑胡椒,沙茶,麻辣,蜜汁');
INSERT INTO DEMO_FAMILY VALUES (1, 5, '綜合堅果', '罐', '組', 6, '箱', 4, 1, '300g', 120, 199, 'F012', 0, 100, '原味,蜂蜜,海鹽,椒鹽,無調味');
INSERT INTO DEMO_FAMILY VALUES (1, 6, '海苔捲', '包', '打', 12, '箱', 8, 1, '40g', 15, 25, 'F001', 0, 100, '原味,辣味,芝麻,杏仁,梅子');
INSERT INTO DEMO_FAMILY VALUES (2, 1, '烏龍茶', '瓶', '組', 6, '箱', 4, 2, '600ml', 14, 25, 'F002', 0, 100, '無糖,微糖,低糖,全糖,冷泡');
INSERT INTO DEMO_FAMILY VALUES (2, 2, '即溶咖啡', '盒', '打', 12, '箱', 4, 1, '18gx30入', 110, 189, 'F013', 0, 100, '經典,二合一,三合一,黑咖啡,拿鐵');
INSERT INTO DEMO_FAMILY VALUES (2, 3, '果汁', '瓶', '組', 6, '箱', 4, 2, '1000ml', 38, 65, 'F002', 0, 100, '柳橙,蘋果,葡萄,芭樂,綜合');
INSERT INTO DEMO_FAMILY VALUES (2, 4, '茶包', '盒', '打', 12, '箱', 5, 1, '2gx50入', 75, 129, 'F014', 0, 100, '綠茶,紅茶,烏龍,東方美人,桂花');
INSERT INTO DEMO_FAMILY VALUES (2, 5, '即食燕麥片', '罐', '箱', 12, NULL, NULL, 1, '800g', 130, 219, 'F014', 0, 95, '原味,高纖,堅果,莓果,可可');
INSERT INTO DEMO_FAMILY VALUES (2, 6, '運動飲料', '瓶', '組', 6, '箱', 4, 2, '590ml', 15, 25, 'F002', 0, 100, '原味,檸檬,葡萄柚,水蜜桃,低卡');
INSERT INTO DEMO_FAMILY VALUES (3, 1, '醬油', '瓶', '箱', 12, NULL, NULL, 1, '1000ml', 85, 139, 'F005', 0, 100, '純釀,薄鹽,壺底,蔭油,淡色');
INSERT INTO DEMO_FAMILY VALUES (3, 2, '沙茶醬', '罐', '打', 12, '箱', 4, 1, '250g', 45, 75, 'F005', 0, 100, '原味,辣味,素食,蒜味,香菇');
INSERT INTO DEMO_FAMILY VALUES (3, 3, '海鹽', '包', '打', 12, '箱', 4, 1, '500g', 25, 45, 'F015', 0, 100, '細鹽,粗鹽,低鈉,竹鹽,玫瑰鹽');
INSERT INTO DEMO_FAMILY VALUES (3, 4, '食用油', '瓶', '箱', 6, NULL, NULL, 1, '2L', 150, 249, 'F016', 0, 100, '芥花,葵花,玄米,橄欖,花生');
INSERT INTO DEMO_FAMILY VALUES (3, 5, '辣椒醬', '瓶', '打', 12, '箱', 4, 1, '200g', 38, 65, 'F005', 0, 95, '原味,蒜蓉,朝天,剝皮,豆瓣');
INSERT INTO DEMO_FAMILY VALUES (3, 6, '釀造醋', '瓶', '打', 12, NULL, NULL, 1, '600ml', 32, 55, 'F015', 0, 100, '烏醋,白醋,糯米醋,水果醋,蘋果醋');
INSERT INTO DEMO_FAMILY VALUES (4, 1, '白米', '包', '箱', 4, NULL, NULL, 0, '3kg', 210, 329, 'F003', 1, 100, '蓬萊米,池上米,糙米,胚芽米,壽司米');
INSERT INTO DEMO_FAMILY VALUES (4, 2, '雜糧米', '包', '箱', 12, NULL, NULL, 1, '1kg', 95, 159, 'F003', 1, 100, '五穀,十穀,紫米,紅藜,燕麥');
INSERT INTO DEMO_FAMILY VALUES (4, 3, '乾香菇', '包', '盒', 10, '箱', 4, 1, '150g', 160, 269, 'F017', 0, 100, '花菇,冬菇,香信,小菇,切片');
INSERT INTO DEMO_FAMILY VALUES (4, 4, '雞蛋', '盒', '箱', 20, NULL, NULL, 1, '10入', 55, 89, 'F018', 1, 100, '白殼,紅殼,洗選,有機,土雞');
INSERT INTO DEMO_FAMILY VALUES (4, 5, '麵條', '包', '打', 12, '箱', 2, 1, '600g', 40, 69, 'F019', 0, 100, '陽春麵,拉麵,蕎麥麵,烏龍麵,麵線');
INSERT INTO DEMO_FAMILY VALUES (4, 6, '精選豆', '包', '打', 12, '箱', 2, 1, '600g', 45, 75, 'F003', 1, 100, '紅豆,綠豆,黃豆,黑豆,薏仁');
INSERT INTO DEMO_FAMILY VALUES (5, 1, '洗衣精', '瓶', '箱', 6, NULL, NULL, 1, '2000g', 120, 199, 'F004', 0, 100, '抗菌,花香,深層,嬰兒,防霉');
INSERT INTO DEMO_FAMILY VALUES (5, 2, '洗碗精', '瓶', '打', 12, NULL, NULL, 1, '1000ml', 45, 79, 'F007', 0, 100, '檸檬,綠茶,小蘇打,橘油,無香');
INSERT INTO DEMO_FAMILY VALUES (5, 3, '地板清潔劑', '瓶', '箱', 6, NULL, NULL, 1, '2000ml', 85, 139, 'F007', 0, 100, '木質,磁磚,薰衣草,檜木,茶樹');
INSERT INTO DEMO_FAMILY VALUES (5, 4, '漂白水', '瓶', '打', 12, NULL, NULL, 1, '1500ml', 35, 59, 'F004', 0, 100, '原味,低氯,檸檬,芳香,濃縮');
INSERT INTO DEMO_FAMILY VALUES (5, 5, '垃圾袋', '包', '串', 10, '箱', 5, 1, '中型30入', 30, 55, 'F020', 0, 100, '黑色,白色,透明,環保,香氛');
INSERT INTO DEMO_FAMILY VALUES (5, 6, '菜瓜布', '包', '打', 12, '箱', 10, 1, '3入', 20, 39, 'F020', 0, 100, '綠色,海綿,不鏽鋼,不沾鍋,細緻');
INSERT INTO DEMO_FAMILY VALUES (6, 1, '洗髮精', '瓶', '打', 12, NULL, NULL, 1, '750ml', 110, 199, 'F008', 0, 100, '去屑,柔順,控油,修護,草本');
INSERT INTO DEMO_FAMILY VALUES (6, 2, '沐浴乳', '瓶', '打', 12, NULL, NULL, 1, '1000ml', 95, 169, 'F008', 0, 100, '玫瑰,綠茶,牛奶,檸檬,薄荷');
INSERT INTO DEMO_FAMILY VALUES (6, 3, '牙膏', '條', '打', 12, '箱', 12, 1, '150g', 35, 65, 'F021', 0, 100, '美白,防蛀,敏感,草本,竹炭');
INSERT INTO DEMO_FAMILY VALUES (6, 4, '牙刷', '支', '盒', 12, '箱', 20, 1, '標準', 18, 35, 'F021', 0, 100, '軟毛,極細毛,兒童,竹炭,護齦');
INSERT INTO DEMO_FAMILY VALUES (6, 5, '洗手乳', '瓶', '打', 12, '箱', 4, 1, '300ml', 40, 69, 'F008', 0, 100, '抗菌,蘆薈,柑橘,薰衣草,無香');
INSERT INTO DEMO_FAMILY VALUES (6, 6, '乳液', '瓶', '打', 12, NULL, NULL, 1, '400ml', 130, 229, 'F022', 0, 100, '保濕,清爽,美白,修護,嬰兒');
INSERT INTO DEMO_FAMILY VALUES (7, 1, '抽取式衛生紙', '包', '串', 10, '箱', 8, 2, '100抽', 12, 22, 'F009', 0, 100, '柔膚,厚實,花紋,無香,竹漿');
INSERT INTO DEMO_FAMILY VALUES (7, 2, '廚房紙巾', '捲', '串', 6, '箱', 8, 1, '60張', 25, 45, 'F009', 0, 100, '標準,厚實,吸油,印花,大捲');
INSERT INTO DEMO_FAMILY VALUES (7, 3, '保鮮膜', '盒', '打', 12, '箱', 4, 1, '30cmx20m', 45, 79, 'F023', 0, 100, '一般,微波,加厚,PE,PVC');
INSERT INTO DEMO_FAMILY VALUES (7, 4, '鋁箔紙', '盒', '打', 12, NULL, NULL, 1, '30cmx10m', 40, 69, 'F023', 0, 100, '一般,加厚,不沾,烤肉,窄版');
INSERT INTO DEMO_FAMILY VALUES (7, 5, '濕紙巾', '包', '組', 3, '箱', 16, 1, '80抽', 28, 49, 'F009', 0, 100, '純水,抗菌,嬰兒,酒精,無香');
INSERT INTO DEMO_FAMILY VALUES (7, 6, '紙杯', '包', '箱', 20, NULL, NULL, 1, '50入', 30, 55, 'F024', 0, 100, '8oz,12oz,16oz,隔熱,彩色');
INSERT INTO DEMO_FAMILY VALUES (8, 1, '原子筆', '支', '盒', 12, '箱', 50, 1, '0.5mm', 8, 15, 'F010', 0, 100, '藍色,黑色,紅色,綠色,三色');
INSERT INTO DEMO_FAMILY VALUES (8, 2, '筆記本', '本', '打', 12, '箱', 10, 1, 'B5', 22, 39, 'F010', 0, 100, '橫線,方格,空白,點線,活頁');
INSERT INTO DEMO_FAMILY VALUES (8, 3, '膠水', '瓶', '打', 12, '箱', 20, 1, '50g', 15, 29, 'F025', 0, 100, '口紅膠,液體膠,白膠,保麗龍膠,強力膠');
INSERT INTO DEMO_FAMILY VALUES (8, 4, '便利貼', '本', '打', 12, NULL, NULL, 1, '76x76mm', 18, 35, 'F025', 0, 100, '黃色,粉色,藍色,綠色,彩虹');
INSERT INTO DEMO_FAMILY VALUES (8, 5, '資料夾', '個', '打', 12, '箱', 10, 1, 'A4', 12, 25, 'F026', 0, 100, '透明,藍色,紅色,黑色,拉鏈');
INSERT INTO DEMO_FAMILY VALUES (8, 6, '色鉛筆', '盒', '打', 12, NULL, NULL, 1, '鐵盒', 55, 99, 'F010', 0, 100, '12色,24色,36色,水性12色,水性24色');
INSERT INTO DEMO_FAMILY VALUES (9, 1, '月刊', '本', '綑', 10, NULL, NULL, 0, '2026年12月號', 110, 180, 'F027', 0, 100, '生活,財經,旅遊,美食,科技');
INSERT INTO DEMO_FAMILY VALUES (9, 2, '圖解百科', '本', '套', 5, NULL, NULL, 0, '精裝', 180, 320, 'F028', 0, 100, '恐龍,太空,海洋,昆蟲,交通');
INSERT INTO DEMO_FAMILY VALUES (9, 3, '食譜', '本', NULL, NULL, NULL, NULL, 0, '平裝', 200, 350, 'F028', 0, 100, '家常菜,便當,烘焙,素食,湯品');
INSERT INTO DEMO_FAMILY VALUES (9, 4, '旅遊指南', '本', NULL, NULL, NULL, NULL, 0, '平裝', 190, 320, 'F029', 0, 100, '台北,台中,台南,花蓮,澎湖');
INSERT INTO DEMO_FAMILY VALUES (9, 5, '故事繪本', '本', '套', 4, NULL, NULL, 0, '精裝', 150, 260, 'F029', 0, 100, '小熊,小兔,月亮,星星,彩虹');
INSERT INTO DEMO_FAMILY VALUES (9, 6, '週刊', '本', '綑', 20, NULL, NULL, 0, '第1352期', 55, 90, 'F027', 0, 100, '時事,娛樂,汽車,運動,健康');
INSERT INTO DEMO_FAMILY VALUES (10, 1, '狗飼料', '包', '箱', 8, NULL, NULL, 1, '1.5kg', 280, 450, 'F030', 0, 100, '幼犬,成犬,老犬,小型犬,低敏');
INSERT INTO DEMO_FAMILY VALUES (10, 2, '貓飼料', '包', '箱', 8, NULL, NULL, 1, '1.2kg', 300, 480, 'F030', 0, 100, '幼貓,成貓,老貓,室內貓,化毛');
INSERT INTO DEMO_FAMILY VALUES (10, 3, '貓砂', '包', '箱', 4, NULL, NULL, 0, '10L', 180, 299, 'F031', 0, 100, '礦砂,豆腐砂,木屑砂,水晶砂,紙砂');
INSERT INTO DEMO_FAMILY VALUES (10, 4, '寵物罐頭', '罐', '盒', 24, '箱', 2, 1, '85g', 25, 45, 'F031', 0, 100, '鮪魚,雞肉,鮭魚,牛肉,綜合');
INSERT INTO DEMO_FAMILY VALUES (10, 5, '寵物零食', '包', '打', 12, '箱', 6, 1, '100g', 65, 110, 'F032', 0, 100, '雞肉條,潔牙骨,鴨肉片,魚乾,起司');
INSERT INTO DEMO_FAMILY VALUES (10, 6, '尿布墊', '包', '箱', 6, NULL, NULL, 1, '50入', 160, 269, 'F032', 0, 100, '小號,中號,大號,加厚,除臭');

-- Accounting departments.
INSERT INTO ACC_DEPART (DEP_NO, DEP_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('D01', '採購部', '商品採購與廠商往來', '2025/01/02', 'E015');
INSERT INTO ACC_DEPART (DEP_NO, DEP_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('D02', '門市部', '台北總店門市', '2025/01/02', 'E015');
INSERT INTO ACC_DEPART (DEP_NO, DEP_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('D03', '物流部', '倉儲與配送', '2025/01/02', 'E015');
INSERT INTO ACC_DEPART (DEP_NO, DEP_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('D04', '財務部', '帳款與會計傳票', '2025/01/02', 'E015');
INSERT INTO ACC_DEPART (DEP_NO, DEP_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('D05', '業務部', '團購與企業客戶', '2025/01/02', 'E015');
INSERT INTO ACC_DEPART (DEP_NO, DEP_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('D06', '管理部', '人事總務與資訊', '2025/01/02', 'E015');

-- Employees. E001 is the demo user, E001 to E004 buy from the suppliers.
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E001', '陳志明', 'D01', '採購經理', '0912-345-678', '2025/01/02', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E002', '林雅婷', 'D01', '採購專員', '0921-456-789', '2025/01/02', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E003', '黃建華', 'D01', '採購專員', '0932-567-890', '2025/03/15', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E004', '張美玲', 'D01', '採購助理', '0958-678-901', '2025/06/01', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E005', '李俊傑', 'D03', '倉管主任', '0963-789-012', '2025/01/02', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E006', '王淑芬', 'D02', '門市店長', '0975-890-123', '2025/01/02', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E007', '吳家豪', 'D02', '門市人員', '0986-901-234', '2025/08/18', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E008', '劉怡君', 'D04', '會計', '0910-012-345', '2025/01/02', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E009', '蔡明宏', 'D05', '業務經理', '0922-123-456', '2025/01/02', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E010', '楊佩珊', 'D05', '業務專員', '0933-234-567', '2025/09/01', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E011', '許文彬', 'D03', '配送司機', '0955-345-678', '2025/01/02', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E012', '鄭雅文', 'D06', '總務', '0966-456-789', '2025/01/02', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E013', '謝承翰', 'D03', '倉管人員', '0977-567-890', '2026/02/16', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E014', '郭惠如', 'D04', '財務主任', '0988-678-901', '2025/01/02', 'E015');
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME, DEP_NO, TITLE, TEL, CHG_DATE, CHG_USER) VALUES ('E015', '洪志偉', 'D06', '資訊管理', '0919-789-012', '2025/01/02', 'E015');

-- Warehouses of the store.
INSERT INTO STOCK_ITEM (STOCK_ID, STOCK_NAME, STORE_ID, ADDRESS, REMARK, CHG_DATE, CHG_USER) VALUES ('W01', '總倉', 'TP01', '桃園市龜山區文化一路88號', '主要收發貨倉', '2025/01/02', 'E015');
INSERT INTO STOCK_ITEM (STOCK_ID, STOCK_NAME, STORE_ID, ADDRESS, REMARK, CHG_DATE, CHG_USER) VALUES ('W02', '門市倉', 'TP01', '台北市中山區南京東路二段100號', '總店後場', '2025/01/02', 'E015');
INSERT INTO STOCK_ITEM (STOCK_ID, STOCK_NAME, STORE_ID, ADDRESS, REMARK, CHG_DATE, CHG_USER) VALUES ('W03', '新莊物流倉', 'TP01', '新北市新莊區五工路66號', '大宗商品', '2025/01/02', 'E015');
INSERT INTO STOCK_ITEM (STOCK_ID, STOCK_NAME, STORE_ID, ADDRESS, REMARK, CHG_DATE, CHG_USER) VALUES ('W04', '台中分倉', 'TP01', '台中市西屯區工業區一路20號', '中區配送', '2025/04/01', 'E015');
INSERT INTO STOCK_ITEM (STOCK_ID, STOCK_NAME, STORE_ID, ADDRESS, REMARK, CHG_DATE, CHG_USER) VALUES ('W05', '高雄分倉', 'TP01', '高雄市前鎮區新生路35號', '南區配送', '2025/04/01', 'E015');
INSERT INTO STOCK_ITEM (STOCK_ID, STOCK_NAME, STORE_ID, ADDRESS, REMARK, CHG_DATE, CHG_USER) VALUES ('W09', '退貨暫存倉', 'TP01', '桃園市龜山區文化一路88號', '待退廠商品', '2025/01/02', 'E015');

-- Projects.
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('P2026001', '中秋禮盒檔期', '2026/08/15 至 2026/09/30', '2026/07/20', 'E001');
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('P2026002', '週年慶檔期', '2026/10/15 至 2026/11/15', '2026/09/10', 'E001');
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('P2026003', '寄賣品季末清退', '第四季滯銷寄賣品退回廠商', '2026/09/25', 'E001');
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('P2026004', '年終盤點', '2026/12/31 全倉盤點', '2026/11/30', 'E005');
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('P2026005', '門市改裝', '總店二樓賣場改裝', '2026/10/05', 'E006');
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('P2027001', '春節年貨檔期', '2027/01/20 至 2027/02/20', '2026/12/10', 'E001');
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('P2027002', '母親節檔期', '2027/04/25 至 2027/05/15', '2026/12/18', 'E002');
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME, REMARK, CHG_DATE, CHG_USER) VALUES ('P2027003', '新品上架計畫', '2027 年度新品引進', '2026/12/18', 'E002');

-- Suppliers. TAX_KIND 0 adds tax, 1 includes it, 2 is tax-exempt. CLOSE_ACCDATE is the
-- month-closing day. PRICE_FLAG 0 standard cost, 1 purchase history, 2 reference discount,
-- 3 highest cost. IDISCOUNT is the payable percentage after cash discount.
INSERT INTO PROVIDER VALUES ('F001', '大華食品股份有限公司', '大華食品', '23456781', '陳大華', '林美惠', '(02)2298-1234', '(02)2298-1235', '新北市新莊區中正路512號', '0', '25', '0', NULL, 'F001', '月結', '零食主力廠商', '2025/01/02', 'E001');
INSERT INTO PROVIDER VALUES ('F002', '永信飲料有限公司', '永信飲料', '24567892', '黃永信', '張志豪', '(03)356-7788', '(03)356-7789', '桃園市桃園區經國路301號', '0', '20', '1', 98, 'F002', '月結', '', '2025/01/02', 'E001');
INSERT INTO PROVIDER VALUES ('F003', '金穗米糧行', '金穗米糧', '25678903', '李金穗', '李金穗', '(05)532-1122', '(05)532-1123', '雲林縣斗六市大學路二段18號', '2', '31', '0', NULL, 'F003', '月結', '米糧雜豆免稅', '2025/01/02', 'E001');
INSERT INTO PROVIDER VALUES ('F004', '東昇日用品有限公司', '東昇日用', '26789014', '吳東昇', '陳佳蓉', '(02)2695-3344', '(02)2695-3345', '新北市汐止區大同路一段230號', '0', '', '1', 100, '', '月結', '', '2025/01/02', 'E001');
INSERT INTO PROVIDER VALUES ('F005', '嘉禾調味食品股份有限公司', '嘉禾調味', '27890125', '周嘉禾', '周子晴', '(06)253-5566', '(06)253-5567', '台南市安南區工業一路15號', '1', '25', '2', 95, 'F005', '月結', '報價含稅', '2025/01/02', 'E002');
INSERT INTO PROVIDER VALUES ('F006', '福星餅乾工業股份有限公司', '福星餅乾', '28901236', '鄭福星', '王俊宏', '(04)2359-7788', '(04)2359-7789', '台中市西屯區工業區三十路8號', '0', '15', '0', NULL, 'F006', '月結', '', '2025/01/02', 'E002');
INSERT INTO PROVIDER VALUES ('F007', '潔亮清潔用品有限公司', '潔亮清潔', '29012347', '許潔亮', '許文華', '(02)8521-9900', '(02)8521-9901', '新北市三重區重新路五段609號', '0', '25', '3', NULL, 'F007', '月結', '', '2025/01/02', 'E002');
INSERT INTO PROVIDER VALUES ('F008', '美妍生技股份有限公司', '美妍生技', '30123458', '林美妍', '蔡宜珊', '(02)2627-1100', '(02)2627-1101', '台北市內湖區瑞光路388號', '0', '10', '0', 97, 'F008', '月結', '洗沐寄賣', '2025/01/02', 'E003');
INSERT INTO PROVIDER VALUES ('F009', '柔雲紙業股份有限公司', '柔雲紙業', '31234569', '楊柔雲', '楊凱翔', '(037)58-2233', '(037)58-2234', '苗栗縣頭份市中華路1020號', '0', '25', '1', NULL, 'F009', '月結', '', '2025/01/02', 'E003');
INSERT INTO PROVIDER VALUES ('F010', '書香文具有限公司', '書香文具', '32345670', '宋書香', '宋立德', '(02)2365-4455', '(02)2365-4456', '台北市大安區羅斯福路三段201號', '0', '31', '0', NULL, 'F010', '月結', '', '2025/01/02', 'E003');
INSERT INTO PROVIDER VALUES ('F011', '老饕肉品加工廠', '老饕肉品', '33456781', '羅志成', '羅志成', '(07)622-8899', '(07)622-8898', '高雄市岡山區本洲路66號', '0', '20', '0', NULL, 'F011', '月結', '', '2025/02/10', 'E002');
INSERT INTO PROVIDER VALUES ('F012', '豐收堅果有限公司', '豐收堅果', '34567892', '何豐收', '何雅琪', '(049)226-3311', '(049)226-3312', '南投縣南投市南崗三路50號', '0', '25', '1', 99, 'F012', '月結', '', '2025/02/10', 'E002');
INSERT INTO PROVIDER VALUES ('F013', '晨光咖啡貿易有限公司', '晨光咖啡', '35678903', '潘晨光', '潘柏翰', '(02)2755-6677', '(02)2755-6678', '台北市信義區基隆路一段155號', '0', '0', '0', NULL, 'F013', '現結', '結帳日0,帳款延後一個月', '2025/03/01', 'E003');
INSERT INTO PROVIDER VALUES ('F014', '山嵐茶業股份有限公司', '山嵐茶業', '36789014', '游山嵐', '游淑華', '(03)589-2211', '(03)589-2212', '新竹縣關西鎮中豐路一段7號', '1', '25', '1', NULL, 'F014', '月結', '報價含稅', '2025/03/01', 'E003');
INSERT INTO PROVIDER VALUES ('F015', '海風調味行', '海風調味', '37890125', '邱海風', '邱宗翰', '(06)783-4455', '(06)783-4456', '台南市七股區鹽埕里66號', '0', '20', '0', NULL, 'F015', '月結', '', '2025/03/01', 'E004');
INSERT INTO PROVIDER VALUES ('F016', '金禾油品股份有限公司', '金禾油品', '38901236', '曾金禾', '曾雅雯', '(04)2632-5566', '(04)2632-5567', '台中市梧棲區臨港路四段12號', '0', '25', '3', NULL, 'F016', '月結', '', '2025/03/01', 'E004');
INSERT INTO PROVIDER VALUES ('F017', '山林農產行', '山林農產', '39012347', '廖山林', '廖怡婷', '(049)258-1122', '(049)258-1123', '南投縣埔里鎮中山路三段88號', '0', '15', '0', NULL, 'F017', '月結', '', '2025/04/01', 'E004');
INSERT INTO PROVIDER VALUES ('F018', '鮮農蛋品合作社', '鮮農蛋品', '40123458', '蕭鮮農', '蕭家銘', '(05)782-3344', '(05)782-3345', '雲林縣西螺鎮延平路168號', '2', '31', '0', NULL, 'F018', '月結', '蛋品免稅', '2025/04/01', 'E004');
INSERT INTO PROVIDER VALUES ('F019', '麥香製麵廠', '麥香製麵', '41234569', '簡麥香', '簡志遠', '(08)732-5566', '(08)732-5567', '屏東縣屏東市工業路9號', '0', '25', '0', NULL, 'F019', '月結', '', '2025/04/01', 'E004');
INSERT INTO PROVIDER VALUES ('F020', '環宇塑膠製品有限公司', '環宇塑膠', '42345670', '賴環宇', '賴冠宇', '(02)2601-7788', '(02)2601-7789', '新北市林口區工二路31號', '0', '25', '2', 95, 'F020', '月結', '', '2025/04/01', 'E002');
INSERT INTO PROVIDER VALUES ('F021', '皓齒口腔用品有限公司', '皓齒口腔', '43456781', '蘇皓', '蘇怡如', '(02)2999-1122', '(02)2999-1123', '新北市三重區光復路一段61號', '0', '20', '0', NULL, 'F021', '月結', '', '2025/05/01', 'E003');
INSERT INTO PROVIDER VALUES ('F022', '植萃保養品股份有限公司', '植萃保養', '44567892', '葉植萃', '葉欣怡', '(03)462-3344', '(03)462-3345', '桃園市中壢區中華路二段55號', '0', '25', '1', NULL, 'F022', '月結', '', '2025/05/01', 'E003');
INSERT INTO PROVIDER VALUES ('F023', '廚寶家用品有限公司', '廚寶家用', '45678903', '彭廚寶', '彭靜宜', '(04)2520-5566', '(04)2520-5567', '台中市豐原區中正路700號', '0', '25', '0', NULL, 'F023', '月結', '', '2025/05/01', 'E002');
INSERT INTO PROVIDER VALUES ('F024', '利群包材有限公司', '利群包材', '46789014', '江利群', '江宏明', '(02)2680-7788', '(02)2680-7789', '新北市樹林區中山路二段100號', '0', '31', '0', NULL, 'F024', '現結', '包材耗材', '2025/05/01', 'E012');
INSERT INTO PROVIDER VALUES ('F025', '巧手文具批發', '巧手文具', '47890125', '范巧', '范振宇', '(02)2556-9900', '(02)2556-9901', '台北市大同區重慶北路二段45號', '0', '25', '0', NULL, 'F025', '月結', '', '2025/06/01', 'E003');
INSERT INTO PROVIDER VALUES ('F026', '宏圖事務用品有限公司', '宏圖事務', '48901236', '石宏圖', '石佩君', '(02)2917-1122', '(02)2917-1123', '新北市新店區中正路400號', '0', '25', '0', NULL, 'F026', '月結', '', '2025/06/01', 'E003');
INSERT INTO PROVIDER VALUES ('F027', '博文雜誌發行股份有限公司', '博文發行', '49012347', '丁博文', '丁子涵', '(02)2368-3344', '(02)2368-3345', '台北市中正區汀州路三段160號', '1', '25', '0', NULL, 'F027', '月結', '雜誌寄賣,逾期退回', '2025/06/01', 'E004');
INSERT INTO PROVIDER VALUES ('F028', '童心出版社', '童心出版', '50123458', '方童心', '方詩涵', '(02)2703-5566', '(02)2703-5567', '台北市大安區和平東路二段96號', '0', '20', '2', 90, 'F028', '月結', '書籍寄賣九折結帳', '2025/06/01', 'E004');
INSERT INTO PROVIDER VALUES ('F029', '遠山文化事業有限公司', '遠山文化', '51234569', '杜遠山', '杜品妤', '(02)2395-7788', '(02)2395-7789', '台北市中正區重慶南路一段77號', '0', '25', '2', 92, 'F029', '月結', '', '2025/06/01', 'E004');
INSERT INTO PROVIDER VALUES ('F030', '毛孩寵物食品有限公司', '毛孩寵物', '52345670', '歐毛孩', '歐承恩', '(03)322-9900', '(03)322-9901', '桃園市蘆竹區南崁路一段99號', '0', '25', '1', NULL, 'F030', '月結', '', '2025/07/01', 'E002');
INSERT INTO PROVIDER VALUES ('F031', '喵樂寵物用品社', '喵樂寵物', '53456781', '韓喵樂', '韓雨萱', '(04)2471-1122', '(04)2471-1123', '台中市南屯區文心南路300號', '0', '15', '0', NULL, 'F031', '月結', '', '2025/07/01', 'E002');
INSERT INTO PROVIDER VALUES ('F032', '汪汪好物有限公司', '汪汪好物', '54567892', '馮汪', '馮建志', '(07)385-3344', '(07)385-3345', '高雄市三民區民族一路88號', '0', '25', '0', NULL, 'F032', '月結', '', '2025/07/01', 'E002');
INSERT INTO PROVIDER VALUES ('F033', '順風物流股份有限公司', '順風物流', '55678903', '唐順風', '唐志明', '(03)328-5566', '(03)328-5567', '桃園市大園區航勤北路28號', '0', '25', '0', NULL, 'F033', '月結', '代收運費', '2025/07/01', 'E005');
INSERT INTO PROVIDER VALUES ('F034', '華新貿易有限公司', '華新貿易', '56789014', '高華新', '高郁婷', '(02)2522-7788', '(02)2522-7789', '台北市中山區松江路210號', '0', '25', '1', NULL, 'F034', '月結', '零食副供應商', '2025/08/01', 'E001');
INSERT INTO PROVIDER VALUES ('F035', '大華食品南區經銷處', '大華南區', '57890125', '陳大華', '陳品豪', '(07)711-9900', '(07)711-9901', '高雄市鳳山區中山西路120號', '0', '25', '0', NULL, 'F001', '月結', '帳款歸大華食品', '2025/08/01', 'E001');
INSERT INTO PROVIDER VALUES ('F036', '台灣好物商行', '台灣好物', '58901236', '林好物', '林俊賢', '(02)2711-1122', '(02)2711-1123', '台北市大安區忠孝東路四段50號', '1', '', '0', NULL, '', '現結', '', '2025/08/01', 'E001');

-- Products, their stock per warehouse, sale packages, received purchases and the purchase-price
-- history. Product code 10CCFFVV (category, family, variant), second code the supplier's item
-- code, barcode EAN-13 with the prefix 471, pack barcodes GTIN-14 with the indicator 1 or 2.
-- Each product is received from its supplier in three of the months 2026/06 to 2026/11.
SET TERM ^ ;
EXECUTE BLOCK
AS
  DECLARE CAT INTEGER;
  DECLARE FAM INTEGER;
  DECLARE FNAME VARCHAR(10);
  DECLARE UNITNAME VARCHAR(10);
  DECLARE PACK1 VARCHAR(10);
  DECLARE P1QTY INTEGER;
  DECLARE PACK2 VARCHAR(10);
  DECLARE P2QTY INTEGER;
  DECLARE INPACK INTEGER;
  DECLARE SPEC VARCHAR(15);
  DECLARE COST DOUBLE PRECISION;
  DECLARE SALE DOUBLE PRECISION;
  DECLARE PROV VARCHAR(10);
  DECLARE EXEMPT INTEGER;
  DECLARE UDIS DOUBLE PRECISION;
  DECLARE VARIANTS VARCHAR(60);
  DECLARE HI VARCHAR(10);
  DECLARE MID VARCHAR(10);
  DECLARE PDID VARCHAR(10);
  DECLARE PDNAME VARCHAR(20);
  DECLARE CLSID VARCHAR(5);
  DECLARE CLSNAME VARCHAR(10);
  DECLARE PROVNAME VARCHAR(50);
  DECLARE BRAND VARCHAR(10);
  DECLARE PROVNO INTEGER;
  DECLARE REST VARCHAR(60);
  DECLARE P INTEGER;
  DECLARE VNAME VARCHAR(10);
  DECLARE V INTEGER;
  DECLARE N INTEGER = 0;
  DECLARE PID VARCHAR(20);
  DECLARE EAN12 VARCHAR(12);
  DECLARE INUNIT VARCHAR(10);
  DECLARE F INTEGER;
  DECLARE Q1 INTEGER;
  DECLARE Q2 INTEGER;
  DECLARE Q3 INTEGER;
  DECLARE M INTEGER;
  DECLARE LASTM INTEGER;
  DECLARE INDAY INTEGER;
  DECLARE INDATE VARCHAR(10);
  DECLARE INBILL VARCHAR(20);
  DECLARE MCOST DOUBLE PRECISION;
  DECLARE VQTY INTEGER;
  DECLARE PK INTEGER;
BEGIN
  FOR SELECT F.CAT, F.FAM, F.FNAME, F.UNITNAME, F.PACK1, F.P1QTY, F.PACK2, F.P2QTY, F.INPACK, F.SPEC,
             F.COST, F.SALE, F.PROV, F.EXEMPT, F.UDIS, F.VARIANTS,
             C.HI_ITEMID, C.MID_ITEMID, C.PD_ITEMID, C.PD_ITEMNAME, C.PD_CLASSID, C.PD_CLASSNAME,
             S.PROVIDER_NAME, S.PROVIDER_SNAME
      FROM DEMO_FAMILY F
      JOIN DEMO_CATEGORY C ON C.CAT = F.CAT
      JOIN PROVIDER S ON S.PROVIDER_ID = F.PROV
      ORDER BY F.CAT, F.FAM
      INTO :CAT, :FAM, :FNAME, :UNITNAME, :PACK1, :P1QTY, :PACK2, :P2QTY, :INPACK, :SPEC,
           :COST, :SALE, :PROV, :EXEMPT, :UDIS, :VARIANTS,
           :HI, :MID, :PDID, :PDNAME, :CLSID, :CLSNAME, :PROVNAME, :BRAND DO
  BEGIN
    BRAND = SUBSTRING(BRAND FROM 1 FOR 2);
    PROVNO = CAST(SUBSTRING(PROV FROM 2) AS INTEGER);
    INUNIT = CASE INPACK WHEN 1 THEN PACK1 WHEN 2 THEN PACK2 ELSE UNITNAME END;
    F = CASE INPACK WHEN 1 THEN P1QTY WHEN 2 THEN P1QTY * P2QTY ELSE 1 END;
    INDAY = 2 + MOD(PROVNO, 25);
    REST = VARIANTS;
    V = 0;
    WHILE (REST <> '') DO
    BEGIN
      P = POSITION(',' IN REST);
      IF (P = 0) THEN
      BEGIN
        VNAME = REST;
        REST = '';
      END
      ELSE
      BEGIN
        VNAME = SUBSTRING(REST FROM 1 FOR P - 1);
        REST = SUBSTRING(REST FROM P + 1);
      END
      V = V + 1;
      N = N + 1;
      PID = '10' || LPAD(CAT, 2, '0') || LPAD(FAM, 2, '0') || LPAD(V, 2, '0');
      EAN12 = '471' || (2000 + PROVNO) || LPAD(CAT, 2, '0') || FAM || LPAD(V, 2, '0');
      Q1 = 24 + MOD(N * 37, 180);
      Q2 = MOD(N * 13, 60);
      Q3 = CASE WHEN MOD(N, 4) = 0 THEN 12 + MOD(N * 7, 90) ELSE 0 END;
      LASTM = CASE WHEN MOD(N + 11, 2) = 0 THEN 11 ELSE 10 END;

      INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, PROD_SNAME, UNITNAME,
          PACK1_QTY, PACK1, PACK1_BARCODE, PACK2_QTY, PACK2, PACK2_BARCODE, PROVIDER_ID, PROVIDER_NAME,
          PUT_IT, IN_PACK, SAL_PACK, STOCK_QTY, PSALE_PRICE, SALE_PRICE, FIRST_COST, STD_COST, AVG_COST,
          MAVG_COST, IN_TAG, SAL_TAG, DEL_FLAG, FLAG, HI_ITEMID, MID_ITEMID, PD_ITEMID, PD_ITEMNAME,
          PD_CLASSID, PD_CLASSNAME, CR_DATE, PHOTO_PATH, DESCRIPTION, SAFE_DAY, SAFE_QTY, BEFORE_QTY,
          NOW_QTY, NEAR_INDATE, NEAR_SALDATE, ABC, PT_CLASS, BILL_CLASS, MAKE_POINT, CHG_DATE, CHG_USER,
          U_DIS, FREE_TAX, TAX_KIND)
      VALUES (:PID, :PROV || '-' || SUBSTRING(:PID FROM 3), :EAN12 || DEMO_CHECK_DIGIT(:EAN12),
          :BRAND || :FNAME || '(' || :VNAME || ')', :SPEC, :FNAME || :VNAME, :UNITNAME,
          :P1QTY, :PACK1,
          CASE WHEN :PACK1 IS NULL THEN NULL ELSE '1' || :EAN12 || DEMO_CHECK_DIGIT('1' || :EAN12) END,
          :P2QTY, :PACK2,
          CASE WHEN :PACK2 IS NULL THEN NULL ELSE '2' || :EAN12 || DEMO_CHECK_DIGIT('2' || :EAN12) END,
          :PROV, :PROVNAME,
          :HI || LPAD(:CAT, 2, '0') || '-' || LPAD(:FAM, 2, '0'), :INUNIT, :UNITNAME, 'Y',
          ROUND(:SALE * 0.95, 0), :SALE, :COST, :COST, ROUND(:COST * (0.96 + MOD(:N, 7) * 0.01), 2),
          ROUND(:COST * (0.96 + MOD(:N, 7) * 0.01), 2), 'N', 'N', 'N', '商品', :HI, :MID, :PDID, :PDNAME,
          :CLSID, :CLSNAME, '2025/' || LPAD(1 + MOD(:N, 12), 2, '0') || '/01', '',
          :FNAME || ' ' || :VNAME || ' ' || :SPEC, 7, 12, :Q1,
          :Q1 + :Q2 + :Q3, '2026/' || LPAD(:LASTM, 2, '0') || '/' || LPAD(:INDAY, 2, '0'),
          '2026/12/' || LPAD(8 + MOD(:N, 13), 2, '0'),
          CASE MOD(:N, 3) WHEN 0 THEN 'A' WHEN 1 THEN 'B' ELSE 'C' END, '1', '', '', '2026/08/15', 'E015',
          :UDIS, CASE WHEN :EXEMPT = 1 THEN :COST ELSE 0 END, CASE WHEN :EXEMPT = 1 THEN '免稅' ELSE '應稅' END);

      INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY, CHG_DATE) VALUES (:PID, 'W01', :Q1, '2026/12/21');
      IF (Q2 > 0) THEN
        INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY, CHG_DATE) VALUES (:PID, 'W02', :Q2, '2026/12/21');
      IF (Q3 > 0) THEN
        INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY, CHG_DATE) VALUES (:PID, 'W03', :Q3, '2026/12/21');

      -- Sale packages of the first two variants.
      IF (V <= 2) THEN
      BEGIN
        PK = CASE WHEN UNITNAME = '本' THEN 3 WHEN P1QTY >= 12 THEN 6 ELSE 3 END;
        INSERT INTO PROD_SALE (PROD_ID, SAL_BARCODE, SAL_NAME, PACK_QTY, SAL_UNITNAME, SAL_PRICE, STD_COST, VIP_PRICE, CHG_DATE)
        VALUES (:PID, '28' || :PID || LPAD(:PK, 2, '0') || DEMO_CHECK_DIGIT('28' || :PID || LPAD(:PK, 2, '0')),
            :BRAND || :FNAME || '(' || :VNAME || ')' || :PK || '入組', :PK, '組',
            ROUND(:SALE * :PK * 0.9, 0), :COST * :PK, ROUND(ROUND(:SALE * :PK * 0.9, 0) * 0.95, 0), '2026/08/15');
      END

      -- Received purchases: the cost moves by two per cent from one receipt to the next.
      M = 6;
      WHILE (M <= 11) DO
      BEGIN
        IF (MOD(N + M, 2) = 0) THEN
        BEGIN
          INDATE = '2026/' || LPAD(M, 2, '0') || '/' || LPAD(INDAY, 2, '0');
          INBILL = REPLACE(INDATE, '/', '') || LPAD(PROVNO, 4, '0');
          MCOST = ROUND(COST * (1 + (MOD(N + M, 3) - 1) * 0.02), 2);
          VQTY = CASE WHEN F = 1 THEN 6 + MOD(N + M, 4) * 6 ELSE 1 + MOD(N + M, 4) END;
          INSERT INTO INSTORAGE_SUB (MASTERBILLID, KEYINTIME, BILL_DATE, FLAG, PROVIDER_ID, STORE_ID, STOCK_ID,
              PROD_ID, TEMPPRODID, PROD_BARCODE, PROD_NAME, PROD_SCALE, QTY, UNITNAME, V_QTY, V_UNIT, B_PRICE,
              U_DIS, V_PRICE, STD_COST, AMT, GIVE_QTY, REMARK, CHG_DATE, CHG_USER)
          VALUES (:INBILL, SUBSTRING(REPLACE(:INDATE, '/', '') FROM 3) || '-10' || LPAD(MOD(:N, 60), 2, '0') || LPAD(MOD(:N * 7, 60), 2, '0') || ' ' || LPAD(MOD(:N * 53, 1000), 3, '0'),
              :INDATE, '進貨', :PROV, 'TP01', 'W01', :PID, :PID, :EAN12 || DEMO_CHECK_DIGIT(:EAN12),
              :BRAND || :FNAME || '(' || :VNAME || ')', :SPEC, :VQTY * :F, :UNITNAME, :VQTY, :INUNIT, :MCOST * :F,
              100, :MCOST * :F, :MCOST, :MCOST * :F * :VQTY, 0, '', :INDATE, 'E005');
          IF (M = LASTM) THEN
            INSERT INTO STORY_IN (PROVIDER_ID, TEMPPRODID, PROD_ID, PROD_NAME, IN_DATE, STD_COST, SOURCEID, CHG_DATE, CHG_USER)
            VALUES (:PROV, :PID, :PID, :BRAND || :FNAME || '(' || :VNAME || ')', :INDATE, :MCOST, :INBILL, :INDATE, 'E005');
        END
        M = M + 1;
      END
    END
  END
END^
SET TERM ; ^

-- Raw materials for packing and the store counter, and a freight charge that moves no stock.
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, PROD_SNAME, UNITNAME, PROVIDER_ID, PROVIDER_NAME, IN_PACK, SAL_PACK, STOCK_QTY, PSALE_PRICE, SALE_PRICE, FIRST_COST, STD_COST, AVG_COST, MAVG_COST, IN_TAG, SAL_TAG, DEL_FLAG, FLAG, HI_ITEMID, MID_ITEMID, PD_ITEMID, PD_ITEMNAME, CR_DATE, NOW_QTY, CHG_DATE, CHG_USER, U_DIS, FREE_TAX, TAX_KIND) VALUES ('99010001', 'F024-B001', '', '包裝紙箱(大)', '60x40x40cm', '紙箱大', '個', 'F024', '利群包材有限公司', '個', '個', 'Y', 0, 0, 18, 18, 18, 18, 'N', 'Y', 'N', '原料', 'Z', 'Z0', 'Z01', '包材耗材', '2025/05/01', 300, '2026/08/15', 'E015', 100, 0, '應稅');
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, PROD_SNAME, UNITNAME, PROVIDER_ID, PROVIDER_NAME, IN_PACK, SAL_PACK, STOCK_QTY, PSALE_PRICE, SALE_PRICE, FIRST_COST, STD_COST, AVG_COST, MAVG_COST, IN_TAG, SAL_TAG, DEL_FLAG, FLAG, HI_ITEMID, MID_ITEMID, PD_ITEMID, PD_ITEMNAME, CR_DATE, NOW_QTY, CHG_DATE, CHG_USER, U_DIS, FREE_TAX, TAX_KIND) VALUES ('99010002', 'F024-B002', '', '包裝紙箱(中)', '45x30x30cm', '紙箱中', '個', 'F024', '利群包材有限公司', '個', '個', 'Y', 0, 0, 12, 12, 12, 12, 'N', 'Y', 'N', '原料', 'Z', 'Z0', 'Z01', '包材耗材', '2025/05/01', 450, '2026/08/15', 'E015', 100, 0, '應稅');
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, PROD_SNAME, UNITNAME, PROVIDER_ID, PROVIDER_NAME, IN_PACK, SAL_PACK, STOCK_QTY, PSALE_PRICE, SALE_PRICE, FIRST_COST, STD_COST, AVG_COST, MAVG_COST, IN_TAG, SAL_TAG, DEL_FLAG, FLAG, HI_ITEMID, MID_ITEMID, PD_ITEMID, PD_ITEMNAME, CR_DATE, NOW_QTY, CHG_DATE, CHG_USER, U_DIS, FREE_TAX, TAX_KIND) VALUES ('99010003', 'F024-B003', '', '封箱膠帶', '48mmx90y', '封箱膠帶', '捲', 'F024', '利群包材有限公司', '捲', '捲', 'Y', 0, 0, 25, 25, 25, 25, 'N', 'Y', 'N', '原料', 'Z', 'Z0', 'Z01', '包材耗材', '2025/05/01', 120, '2026/08/15', 'E015', 100, 0, '應稅');
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, PROD_SNAME, UNITNAME, PROVIDER_ID, PROVIDER_NAME, IN_PACK, SAL_PACK, STOCK_QTY, PSALE_PRICE, SALE_PRICE, FIRST_COST, STD_COST, AVG_COST, MAVG_COST, IN_TAG, SAL_TAG, DEL_FLAG, FLAG, HI_ITEMID, MID_ITEMID, PD_ITEMID, PD_ITEMNAME, CR_DATE, NOW_QTY, CHG_DATE, CHG_USER, U_DIS, FREE_TAX, TAX_KIND) VALUES ('99010004', 'F024-B004', '', '氣泡布', '120cmx50m', '氣泡布', '捲', 'F024', '利群包材有限公司', '捲', '捲', 'Y', 0, 0, 320, 320, 320, 320, 'N', 'Y', 'N', '原料', 'Z', 'Z0', 'Z01', '包材耗材', '2025/05/01', 15, '2026/08/15', 'E015', 100, 0, '應稅');
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, PROD_SNAME, UNITNAME, PROVIDER_ID, PROVIDER_NAME, IN_PACK, SAL_PACK, STOCK_QTY, PSALE_PRICE, SALE_PRICE, FIRST_COST, STD_COST, AVG_COST, MAVG_COST, IN_TAG, SAL_TAG, DEL_FLAG, FLAG, HI_ITEMID, MID_ITEMID, PD_ITEMID, PD_ITEMNAME, CR_DATE, NOW_QTY, CHG_DATE, CHG_USER, U_DIS, FREE_TAX, TAX_KIND) VALUES ('99010005', 'F024-B005', '', '購物袋(大)', '100入', '購物袋大', '包', 'F024', '利群包材有限公司', '包', '包', 'Y', 0, 0, 85, 85, 85, 85, 'N', 'Y', 'N', '原料', 'Z', 'Z0', 'Z01', '包材耗材', '2025/05/01', 60, '2026/08/15', 'E015', 100, 0, '應稅');
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, PROD_SNAME, UNITNAME, PROVIDER_ID, PROVIDER_NAME, IN_PACK, SAL_PACK, STOCK_QTY, PSALE_PRICE, SALE_PRICE, FIRST_COST, STD_COST, AVG_COST, MAVG_COST, IN_TAG, SAL_TAG, DEL_FLAG, FLAG, HI_ITEMID, MID_ITEMID, PD_ITEMID, PD_ITEMNAME, CR_DATE, NOW_QTY, CHG_DATE, CHG_USER, U_DIS, FREE_TAX, TAX_KIND) VALUES ('99010006', 'F024-B006', '', '收據紙捲', '57mmx50m', '收據紙', '捲', 'F024', '利群包材有限公司', '捲', '捲', 'Y', 0, 0, 9, 9, 9, 9, 'N', 'Y', 'N', '原料', 'Z', 'Z0', 'Z01', '包材耗材', '2025/05/01', 200, '2026/08/15', 'E015', 100, 0, '應稅');
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, PROD_SNAME, UNITNAME, PROVIDER_ID, PROVIDER_NAME, IN_PACK, SAL_PACK, STOCK_QTY, PSALE_PRICE, SALE_PRICE, FIRST_COST, STD_COST, AVG_COST, MAVG_COST, IN_TAG, SAL_TAG, DEL_FLAG, FLAG, HI_ITEMID, MID_ITEMID, PD_ITEMID, PD_ITEMNAME, CR_DATE, NOW_QTY, CHG_DATE, CHG_USER, U_DIS, FREE_TAX, TAX_KIND) VALUES ('99900001', 'F033-S001', '', '代收運費', '每件', '運費', '件', 'F033', '順風物流股份有限公司', '件', '件', 'N', 150, 150, 100, 100, 100, 100, 'N', 'N', 'N', '商品', 'Z', 'Z9', 'Z99', '費用', '2025/07/01', 0, '2026/08/15', 'E015', 100, 0, '應稅');

-- Receipts from the secondary supplier and from the southern branch of 大華食品 (whose payable
-- is booked to F001), so that some products were received from more than their own supplier.
INSERT INTO INSTORAGE_SUB (MASTERBILLID, KEYINTIME, BILL_DATE, FLAG, PROVIDER_ID, STORE_ID, STOCK_ID, PROD_ID, TEMPPRODID, PROD_BARCODE, PROD_NAME, PROD_SCALE, QTY, UNITNAME, V_QTY, V_UNIT, B_PRICE, U_DIS, V_PRICE, STD_COST, AMT, GIVE_QTY, REMARK, CHG_DATE, CHG_USER)
SELECT '202608180034', '260818-143000 ' || SUBSTRING(PROD_ID FROM 6), '2026/08/18', '進貨', 'F034', 'TP01', 'W01', PROD_ID, PROD_ID, PROD_BARCODE, PROD_NAME, PROD_SCALE, 2 * PACK1_QTY, UNITNAME, 2, PACK1, ROUND(STD_COST * 1.03, 2) * PACK1_QTY, 100, ROUND(STD_COST * 1.03, 2) * PACK1_QTY, ROUND(STD_COST * 1.03, 2), ROUND(STD_COST * 1.03, 2) * PACK1_QTY * 2, 0, '臨時補貨', '2026/08/18', 'E005'
FROM PRODUCT WHERE PROVIDER_ID IN ('F001', 'F006') AND FLAG = '商品' AND SUBSTRING(PROD_ID FROM 7) = '01';
INSERT INTO INSTORAGE_SUB (MASTERBILLID, KEYINTIME, BILL_DATE, FLAG, PROVIDER_ID, STORE_ID, STOCK_ID, PROD_ID, TEMPPRODID, PROD_BARCODE, PROD_NAME, PROD_SCALE, QTY, UNITNAME, V_QTY, V_UNIT, B_PRICE, U_DIS, V_PRICE, STD_COST, AMT, GIVE_QTY, REMARK, CHG_DATE, CHG_USER)
SELECT '202607220035', '260722-101500 ' || SUBSTRING(PROD_ID FROM 6), '2026/07/22', '進貨', 'F035', 'TP01', 'W05', PROD_ID, PROD_ID, PROD_BARCODE, PROD_NAME, PROD_SCALE, 3 * PACK1_QTY, UNITNAME, 3, PACK1, STD_COST * PACK1_QTY, 100, STD_COST * PACK1_QTY, STD_COST, STD_COST * PACK1_QTY * 3, 0, '南區配送', '2026/07/22', 'E005'
FROM PRODUCT WHERE PROVIDER_ID = 'F001' AND FLAG = '商品' AND SUBSTRING(PROD_ID FROM 7) IN ('01', '02', '03');
INSERT INTO STORY_IN (PROVIDER_ID, TEMPPRODID, PROD_ID, PROD_NAME, IN_DATE, STD_COST, SOURCEID, CHG_DATE, CHG_USER)
SELECT PROVIDER_ID, PROD_ID, PROD_ID, PROD_NAME, BILL_DATE, STD_COST, MASTERBILLID, BILL_DATE, 'E005' FROM INSTORAGE_SUB WHERE PROVIDER_ID IN ('F034', 'F035');

-- Supplier quotations, priced per delivery unit (the product's IN_PACK): the first two variants
-- of every family from 2026/07/01, the first variant again from 2026/11/01, and a price rise
-- from 2027/02/01 for the first variant of the even families.
INSERT INTO QUOT_SUB (MASTERBILLID, PROVIDER_ID, TEMPPRODID, PROD_ID, PROD_NAME, INI_DATE, IN_PRICE, SAL_PRICE, REMARK, CHG_DATE, CHG_USER)
SELECT '20260625' || SUBSTRING(PROVIDER_ID FROM 2), PROVIDER_ID, PROD_ID, PROD_ID, PROD_NAME, '2026/07/01',
       ROUND(STD_COST * 0.98 * (CASE IN_PACK WHEN UNITNAME THEN 1 WHEN PACK1 THEN PACK1_QTY ELSE PACK1_QTY * PACK2_QTY END), 0),
       SALE_PRICE, '下半年報價', '2026/06/25', 'E002'
FROM PRODUCT WHERE FLAG = '商品' AND PROD_ID STARTING WITH '10' AND SUBSTRING(PROD_ID FROM 7) IN ('01', '02');
INSERT INTO QUOT_SUB (MASTERBILLID, PROVIDER_ID, TEMPPRODID, PROD_ID, PROD_NAME, INI_DATE, IN_PRICE, SAL_PRICE, REMARK, CHG_DATE, CHG_USER)
SELECT '20261025' || SUBSTRING(PROVIDER_ID FROM 2), PROVIDER_ID, PROD_ID, PROD_ID, PROD_NAME, '2026/11/01',
       ROUND(STD_COST * 0.96 * (CASE IN_PACK WHEN UNITNAME THEN 1 WHEN PACK1 THEN PACK1_QTY ELSE PACK1_QTY * PACK2_QTY END), 0),
       SALE_PRICE, '年終優惠報價', '2026/10/25', 'E002'
FROM PRODUCT WHERE FLAG = '商品' AND PROD_ID STARTING WITH '10' AND SUBSTRING(PROD_ID FROM 7) = '01';
INSERT INTO QUOT_SUB (MASTERBILLID, PROVIDER_ID, TEMPPRODID, PROD_ID, PROD_NAME, INI_DATE, IN_PRICE, SAL_PRICE, REMARK, CHG_DATE, CHG_USER)
SELECT '20261215' || SUBSTRING(PROVIDER_ID FROM 2), PROVIDER_ID, PROD_ID, PROD_ID, PROD_NAME, '2027/02/01',
       ROUND(STD_COST * 1.03 * (CASE IN_PACK WHEN UNITNAME THEN 1 WHEN PACK1 THEN PACK1_QTY ELSE PACK1_QTY * PACK2_QTY END), 0),
       ROUND(SALE_PRICE * 1.05, 0), '原料上漲調價', '2026/12/15', 'E002'
FROM PRODUCT WHERE FLAG = '商品' AND PROD_ID STARTING WITH '10' AND SUBSTRING(PROD_ID FROM 7) = '01' AND MOD(CAST(SUBSTRING(PROD_ID FROM 5 FOR 2) AS INTEGER), 2) = 0;

-- Supplier promotions. A PSALE_FLAG of '0' makes the special cost apply, '1' is for reference.
INSERT INTO INPROMOTION_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_ID, PROVIDER_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202606250001', '2026/06/25', 'F021', '皓齒口腔用品有限公司', '2026/07/01', '2026/12/31', '口腔用品下半年特價', '2026/06/25', 'E003');
INSERT INTO INPROMOTION_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_ID, PROVIDER_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202608200001', '2026/08/20', 'F001', '大華食品股份有限公司', '2026/09/01', '2026/10/31', '秋季進貨特惠', '2026/08/20', 'E002');
INSERT INTO INPROMOTION_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_ID, PROVIDER_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202610200001', '2026/10/20', 'F006', '福星餅乾工業股份有限公司', '2026/11/01', '2027/01/31', '年終餅乾促銷', '2026/10/20', 'E002');
INSERT INTO INPROMOTION_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_ID, PROVIDER_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202611250001', '2026/11/25', 'F008', '美妍生技股份有限公司', '2026/12/01', '2027/02/28', '冬季洗沐組合參考價', '2026/11/25', 'E003');
INSERT INTO INPROMOTION_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_ID, PROVIDER_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202612150001', '2026/12/15', 'F002', '永信飲料有限公司', '2027/01/01', '2027/06/30', '上半年飲料進貨優惠', '2026/12/15', 'E002');
INSERT INTO INPROMOTION_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_ID, PROVIDER_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202612180001', '2026/12/18', 'F030', '毛孩寵物食品有限公司', '2027/03/01', '2027/12/31', '飼料年度合約價', '2026/12/18', 'E002');
INSERT INTO INPROMOTION_SUB (MASTERBILLID, TEMPPRODID, PROD_ID, PROD_NAME, SP_COST, PSALE_FLAG, PSALE_PRICE, REMARK)
SELECT M.MASTERBILLID, P.PROD_ID, P.PROD_ID, P.PROD_NAME,
       ROUND(P.STD_COST * 0.9 * (CASE P.IN_PACK WHEN P.UNITNAME THEN 1 WHEN P.PACK1 THEN P.PACK1_QTY ELSE P.PACK1_QTY * P.PACK2_QTY END), 0),
       CASE M.PROVIDER_ID WHEN 'F008' THEN '1' ELSE '0' END, ROUND(P.SALE_PRICE * 0.9, 0), ''
FROM INPROMOTION_MASTER M JOIN PRODUCT P ON P.PROVIDER_ID = M.PROVIDER_ID
WHERE P.FLAG = '商品' AND SUBSTRING(P.PROD_ID FROM 7) IN ('01', '02', '03');

-- Sale promotions of the store, for the goods of every supplier.
INSERT INTO PSALE_MASTER (MASTERBILLID, BILL_DATE, PSALE_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202610010001', '2026/10/01', '週年慶', '2026/10/15', '2026/11/15', '零食飲料全面八五折', '2026/10/01', 'E006');
INSERT INTO PSALE_MASTER (MASTERBILLID, BILL_DATE, PSALE_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202611200001', '2026/11/20', '歡樂聖誕', '2026/12/01', '2027/01/03', '清潔與洗沐用品特價', '2026/11/20', 'E006');
INSERT INTO PSALE_MASTER (MASTERBILLID, BILL_DATE, PSALE_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202612200001', '2026/12/20', '春節年貨大街', '2027/01/20', '2027/02/20', '南北貨與調味品', '2026/12/20', 'E006');
INSERT INTO PSALE_MASTER (MASTERBILLID, BILL_DATE, PSALE_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202612210001', '2026/12/21', '母親節感恩', '2027/04/25', '2027/05/15', '保養洗沐', '2026/12/21', 'E006');
INSERT INTO PSALE_MASTER (MASTERBILLID, BILL_DATE, PSALE_NAME, INI_DATE, END_DATE, NOTE, CHG_DATE, CHG_USER) VALUES ('202612210002', '2026/12/21', '中元普渡', '2027/08/01', '2027/08/31', '拜拜零食飲料', '2026/12/21', 'E006');
INSERT INTO PSALE_SUB (MASTERBILLID, TEMPPRODID, PROD_ID, PROD_NAME, PSALE_PRICE, VNEW_COST, REMARK)
SELECT M.MASTERBILLID, P.PROD_ID, P.PROD_ID, P.PROD_NAME, ROUND(P.SALE_PRICE * 0.85, 0),
       CASE WHEN SUBSTRING(P.PROD_ID FROM 7) = '03' THEN NULL
            ELSE ROUND(P.STD_COST * 0.92 * (CASE P.IN_PACK WHEN P.UNITNAME THEN 1 WHEN P.PACK1 THEN P.PACK1_QTY ELSE P.PACK1_QTY * P.PACK2_QTY END), 0) END,
       ''
FROM PSALE_MASTER M JOIN PRODUCT P ON P.FLAG = '商品' AND P.PROD_ID STARTING WITH '10'
WHERE (M.MASTERBILLID = '202610010001' AND P.PD_ITEMID IN ('A01', 'A02') AND SUBSTRING(P.PROD_ID FROM 7) = '01')
   OR (M.MASTERBILLID = '202611200001' AND P.PD_ITEMID IN ('B01', 'B02') AND SUBSTRING(P.PROD_ID FROM 7) IN ('01', '02'))
   OR (M.MASTERBILLID = '202612200001' AND P.PD_ITEMID IN ('A03', 'A04') AND SUBSTRING(P.PROD_ID FROM 7) IN ('01', '02', '03'))
   OR (M.MASTERBILLID = '202612210001' AND P.PD_ITEMID = 'B02' AND SUBSTRING(P.PROD_ID FROM 7) IN ('01', '02', '03'))
   OR (M.MASTERBILLID = '202612210002' AND P.PD_ITEMID IN ('A01', 'A02', 'A03') AND SUBSTRING(P.PROD_ID FROM 7) IN ('01', '02'));

-- Purchase orders of 2026/11 and 2026/12, three lines each in the delivery unit. By supplier:
-- fully received, partly received, not received, or disabled. F001 has two open orders.
SET TERM ^ ;
EXECUTE BLOCK
AS
  DECLARE PROVNO INTEGER = 1;
  DECLARE PROV VARCHAR(10);
  DECLARE PROVNAME VARCHAR(50);
  DECLARE TAXKIND VARCHAR(1);
  DECLARE ODATE DATE;
  DECLARE OTXT VARCHAR(10);
  DECLARE BILLNO VARCHAR(20);
  DECLARE KIND INTEGER;
  DECLARE J INTEGER;
  DECLARE PID VARCHAR(20);
  DECLARE PNAME VARCHAR(50);
  DECLARE PSCALE VARCHAR(30);
  DECLARE UNITNAME VARCHAR(10);
  DECLARE INUNIT VARCHAR(10);
  DECLARE F DOUBLE PRECISION;
  DECLARE COST DOUBLE PRECISION;
  DECLARE VQTY INTEGER;
  DECLARE QTY DOUBLE PRECISION;
  DECLARE INQTY DOUBLE PRECISION;
  DECLARE SUMAMT DOUBLE PRECISION;
  DECLARE EMP VARCHAR(10);
  DECLARE EMPNAME VARCHAR(20);
  DECLARE ROUNDS INTEGER;
BEGIN
  WHILE (PROVNO <= 21) DO
  BEGIN
    ROUNDS = CASE WHEN PROVNO = 1 THEN 2 ELSE 1 END;
    WHILE (ROUNDS > 0) DO
    BEGIN
      PROV = 'F' || LPAD(PROVNO, 3, '0');
      SELECT PROVIDER_NAME, TAX_KIND FROM PROVIDER WHERE PROVIDER_ID = :PROV INTO :PROVNAME, :TAXKIND;
      ODATE = DATE '2026-11-01' + PROVNO * 2 + (ROUNDS - 1) * 20;
      OTXT = DEMO_YMD(ODATE);
      BILLNO = REPLACE(OTXT, '/', '') || LPAD(PROVNO, 4, '0');
      KIND = CASE WHEN PROVNO = 1 THEN 3 - ROUNDS ELSE MOD(PROVNO, 4) END;
      EMP = 'E00' || (1 + MOD(PROVNO, 4));
      SELECT EMPLOYEE_NAME FROM EMPLOYEE WHERE EMPLOYEE_ID = :EMP INTO :EMPNAME;
      J = 0;
      SUMAMT = 0;
      FOR SELECT FIRST 3 SKIP 1 PROD_ID, PROD_NAME, PROD_SCALE, UNITNAME, IN_PACK, STD_COST,
                 CASE IN_PACK WHEN UNITNAME THEN 1 WHEN PACK1 THEN PACK1_QTY ELSE PACK1_QTY * PACK2_QTY END
          FROM PRODUCT WHERE PROVIDER_ID = :PROV AND FLAG = '商品' ORDER BY PROD_ID
          INTO :PID, :PNAME, :PSCALE, :UNITNAME, :INUNIT, :COST, :F DO
      BEGIN
        J = J + 1;
        VQTY = 4 + J;
        QTY = VQTY * F;
        INQTY = CASE KIND WHEN 0 THEN QTY WHEN 1 THEN (CASE J WHEN 1 THEN QTY WHEN 2 THEN VQTY - 2 ELSE 0 END) * (CASE J WHEN 2 THEN F ELSE 1 END) ELSE 0 END;
        INSERT INTO BUYBILL_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, PROD_NAME, PROD_SCALE, QTY, UNITNAME, V_QTY, V_UNIT, V_PRICE, AMT, IN_QTY, REMARK, CHG_DATE, CHG_USER)
        VALUES (:BILLNO, SUBSTRING(:BILLNO FROM 3 FOR 6) || '-0930' || LPAD(:J * 11, 2, '0') || ' ' || LPAD(:J * 37, 3, '0'),
                :PID, :PID, :PNAME, :PSCALE, :QTY, :UNITNAME, :VQTY, :INUNIT, :COST * :F, :COST * :F * :VQTY, :INQTY, '', :OTXT, :EMP);
        SUMAMT = SUMAMT + COST * F * VQTY;
      END
      INSERT INTO BUYBILL_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_ID, PROVIDER_NAME, EMPLOYEE_ID, EMPLOYEE_NAME, STORE_ID, STOCK_ID, TAX_KIND, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY, DISABLE_FLAG, NOTE, CHG_DATE, CHG_USER)
      VALUES (:BILLNO, :OTXT, :PROV, :PROVNAME, :EMP, :EMPNAME, 'TP01', 'W01', :TAXKIND, ROUND(:SUMAMT, 0),
              CASE :TAXKIND WHEN '0' THEN ROUND(ROUND(:SUMAMT, 0) * 0.05, 0) ELSE 0 END,
              ROUND(:SUMAMT, 0) + CASE :TAXKIND WHEN '0' THEN ROUND(ROUND(:SUMAMT, 0) * 0.05, 0) ELSE 0 END,
              CASE :KIND WHEN 3 THEN 'True' ELSE 'False' END,
              CASE :KIND WHEN 0 THEN '已全數到貨' WHEN 1 THEN '部分到貨' WHEN 2 THEN '待到貨' ELSE '廠商缺貨取消' END,
              :OTXT, :EMP);
      ROUNDS = ROUNDS - 1;
    END
    PROVNO = PROVNO + 1;
  END
END^
SET TERM ; ^

-- Consignment-return bills of 2026/09/01 to 2026/12/21, numbered by date (YYYYMMDD and a
-- four-digit sequence), with the day counters they leave. Lines are priced the way the bill
-- form proposes them (standard cost or purchase history per delivery unit, then quotation,
-- supplier promotion or sale promotion), entered in the delivery unit or, on every third line,
-- in the base unit. Amounts, totals, tax (5 per cent), cash discount and unpaid amounts follow
-- the bill arithmetic. Bills up to 2026/10/15 are paid, bills up to 2026/11/30 have a voucher.
SET TERM ^ ;
EXECUTE BLOCK
AS
  DECLARE FUNCTION RTI(X DOUBLE PRECISION) RETURNS INTEGER
  AS
  BEGIN
    RETURN CAST(ROUND(X, 0) AS INTEGER);
  END
  DECLARE TAXRATE DOUBLE PRECISION = 0.05;
  DECLARE D DATE = DATE '2026-09-01';
  DECLARE DI INTEGER = 0;
  DECLARE NB INTEGER;
  DECLARE SEQ INTEGER;
  DECLARE K INTEGER = 0;
  DECLARE BDATE VARCHAR(10);
  DECLARE BYMD VARCHAR(8);
  DECLARE BILLNO VARCHAR(20);
  DECLARE PROV VARCHAR(10);
  DECLARE PNAME VARCHAR(50);
  DECLARE PSNAME VARCHAR(20);
  DECLARE PTAX VARCHAR(1);
  DECLARE PCLOSE VARCHAR(10);
  DECLARE PPRICE VARCHAR(1);
  DECLARE PDISC DOUBLE PRECISION;
  DECLARE PIDAC VARCHAR(10);
  DECLARE PCONTACT VARCHAR(20);
  DECLARE PTEL VARCHAR(20);
  DECLARE PADDR VARCHAR(100);
  DECLARE C INTEGER;
  DECLARE ACCDATE VARCHAR(10);
  DECLARE EMP VARCHAR(10);
  DECLARE EMPNAME VARCHAR(20);
  DECLARE STOCK VARCHAR(10);
  DECLARE FRFLAG VARCHAR(10);
  DECLARE RECMEM VARCHAR(50);
  DECLARE RECPHONE VARCHAR(20);
  DECLARE RECADD VARCHAR(50);
  DECLARE NOTE VARCHAR(100);
  DECLARE INVOICE VARCHAR(10);
  DECLARE PROJ VARCHAR(20);
  DECLARE BUYCLASS VARCHAR(10);
  DECLARE NLINES INTEGER;
  DECLARE J INTEGER;
  DECLARE R INTEGER;
  DECLARE SUMAMT DOUBLE PRECISION;
  DECLARE SUMFREE DOUBLE PRECISION;
  DECLARE TFREE INTEGER;
  DECLARE TAMT INTEGER;
  DECLARE TTAX INTEGER;
  DECLARE TMONEY INTEGER;
  DECLARE TDISC INTEGER;
  DECLARE TDISC2 INTEGER;
  DECLARE PAYED INTEGER;
  DECLARE SURPLUS INTEGER;
  DECLARE PAYNO VARCHAR(20);
  DECLARE PAYDATE VARCHAR(10);
  DECLARE VNO VARCHAR(20);
  DECLARE VREMARK VARCHAR(100);
  DECLARE PID VARCHAR(20);
  DECLARE LNAME VARCHAR(50);
  DECLARE LSCALE VARCHAR(30);
  DECLARE LBAR VARCHAR(20);
  DECLARE LUNIT VARCHAR(10);
  DECLARE LPACK1 VARCHAR(10);
  DECLARE LP1 DOUBLE PRECISION;
  DECLARE LPACK2 VARCHAR(10);
  DECLARE LP2 DOUBLE PRECISION;
  DECLARE LINPACK VARCHAR(10);
  DECLARE LSTD0 DOUBLE PRECISION;
  DECLARE LAVG DOUBLE PRECISION;
  DECLARE LNOW DOUBLE PRECISION;
  DECLARE LSALE0 DOUBLE PRECISION;
  DECLARE LPDID VARCHAR(10);
  DECLARE LSTOCKQ VARCHAR(5);
  DECLARE LUDIS DOUBLE PRECISION;
  DECLARE LFREE0 DOUBLE PRECISION;
  DECLARE LTAX VARCHAR(10);
  DECLARE F DOUBLE PRECISION;
  DECLARE VUNIT VARCHAR(10);
  DECLARE LSTD DOUBLE PRECISION;
  DECLARE HSTD DOUBLE PRECISION;
  DECLARE BPRICE DOUBLE PRECISION;
  DECLARE SALE DOUBLE PRECISION;
  DECLARE QIN DOUBLE PRECISION;
  DECLARE QSAL DOUBLE PRECISION;
  DECLARE PSP DOUBLE PRECISION;
  DECLARE PFLAG VARCHAR(10);
  DECLARE PPP DOUBLE PRECISION;
  DECLARE FOUND INTEGER;
  DECLARE SPP DOUBLE PRECISION;
  DECLARE SVC DOUBLE PRECISION;
  DECLARE VPRICE DOUBLE PRECISION;
  DECLARE VQTY DOUBLE PRECISION;
  DECLARE AMT DOUBLE PRECISION;
  DECLARE QTY DOUBLE PRECISION;
  DECLARE VGIVE DOUBLE PRECISION;
  DECLARE GIVEQ DOUBLE PRECISION;
  DECLARE STDPOST DOUBLE PRECISION;
  DECLARE DISC VARCHAR(10);
  DECLARE FREET DOUBLE PRECISION;
  DECLARE FREEAMT DOUBLE PRECISION;
  DECLARE NETC DOUBLE PRECISION;
  DECLARE MS INTEGER;
  DECLARE KEYIN VARCHAR(20);
  DECLARE LREMARK VARCHAR(50);
BEGIN
  WHILE (D <= DATE '2026-12-21') DO
  BEGIN
    NB = 0;
    IF (EXTRACT(WEEKDAY FROM D) <> 0 AND MOD(DI, 2) = 0) THEN
      NB = CASE WHEN MOD(DI, 6) = 0 THEN 2 ELSE 1 END;
    BDATE = DEMO_YMD(D);
    BYMD = REPLACE(BDATE, '/', '');
    SEQ = 0;
    WHILE (SEQ < NB) DO
    BEGIN
      SEQ = SEQ + 1;
      K = K + 1;
      BILLNO = BYMD || LPAD(SEQ, 4, '0');
      PROV = 'F' || LPAD(MOD(K * 7, 32) + 1, 3, '0');
      SELECT PROVIDER_NAME, PROVIDER_SNAME, TAX_KIND, CLOSE_ACCDATE, PRICE_FLAG, COALESCE(IDISCOUNT, 100),
             PROVIDER_IDAC, CONTACT, TEL, ADDRESS
        FROM PROVIDER WHERE PROVIDER_ID = :PROV
        INTO :PNAME, :PSNAME, :PTAX, :PCLOSE, :PPRICE, :PDISC, :PIDAC, :PCONTACT, :PTEL, :PADDR;

      -- Accounting date: moved past the supplier's closing day.
      C = 31;
      IF (PCLOSE SIMILAR TO '[0-9]+') THEN
        C = CAST(PCLOSE AS INTEGER);
      ACCDATE = CASE WHEN EXTRACT(DAY FROM D) > C THEN DEMO_YMD(D + (31 - C)) ELSE BDATE END;

      EMP = 'E00' || (1 + MOD(K, 4));
      SELECT EMPLOYEE_NAME FROM EMPLOYEE WHERE EMPLOYEE_ID = :EMP INTO :EMPNAME;
      STOCK = CASE WHEN MOD(K, 6) = 1 THEN 'W02' ELSE 'W01' END;
      FRFLAG = CASE MOD(K, 4) WHEN 2 THEN '宅配' WHEN 3 THEN '指寄' ELSE '自送' END;
      RECMEM = CASE WHEN FRFLAG = '指寄' THEN PCONTACT ELSE '' END;
      RECPHONE = CASE WHEN FRFLAG = '指寄' THEN PTEL ELSE '' END;
      RECADD = CASE WHEN FRFLAG = '指寄' THEN PADDR ELSE '' END;
      NOTE = CASE MOD(K, 6) WHEN 0 THEN '寄賣期滿退回' WHEN 1 THEN '滯銷品退回' WHEN 2 THEN '效期將屆退回'
                            WHEN 3 THEN '包裝破損退回' WHEN 4 THEN '季末清退' ELSE '' END;
      INVOICE = CASE WHEN MOD(K, 3) = 0 THEN 'TK' || LPAD(MOD(K * 7919 + 12345678, 100000000), 8, '0') ELSE '' END;
      PROJ = CASE WHEN MOD(K, 8) = 4 THEN 'P2026003'
                  WHEN BDATE BETWEEN '2026/10/15' AND '2026/11/15' AND MOD(K, 5) = 2 THEN 'P2026002'
                  ELSE '' END;
      BUYCLASS = CASE WHEN MOD(K, 5) = 0 THEN 'U' ELSE 'S' END;
      NLINES = 2 + MOD(K, 5);
      J = 0;
      R = 0;
      SUMAMT = 0;
      SUMFREE = 0;

      FOR SELECT PROD_ID, PROD_NAME, PROD_SCALE, PROD_BARCODE, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY,
                 IN_PACK, STD_COST, AVG_COST, NOW_QTY, SALE_PRICE, PD_ITEMID, STOCK_QTY, U_DIS, FREE_TAX, TAX_KIND
          FROM PRODUCT WHERE PROVIDER_ID = :PROV AND FLAG = '商品' ORDER BY PROD_ID
          INTO :PID, :LNAME, :LSCALE, :LBAR, :LUNIT, :LPACK1, :LP1, :LPACK2, :LP2,
               :LINPACK, :LSTD0, :LAVG, :LNOW, :LSALE0, :LPDID, :LSTOCKQ, :LUDIS, :LFREE0, :LTAX DO
      BEGIN
        R = R + 1;
        IF (J < NLINES AND MOD(R + K, 2) = 0) THEN
        BEGIN
          J = J + 1;
          -- Cost from the price choice: the purchase history when the supplier asks for it.
          LSTD = LSTD0;
          IF (PPRICE = '1') THEN
          BEGIN
            HSTD = NULL;
            SELECT FIRST 1 STD_COST FROM STORY_IN WHERE PROVIDER_ID = :PROV AND TEMPPRODID = :PID INTO :HSTD;
            IF (HSTD IS NOT NULL) THEN
              LSTD = HSTD;
          END
          -- The typed product code takes the delivery unit.
          VUNIT = LINPACK;
          F = CASE WHEN VUNIT = LUNIT THEN 1 WHEN VUNIT = LPACK1 THEN LP1 ELSE LP1 * LP2 END;
          BPRICE = LSTD * F;
          SALE = LSALE0;
          -- Quotation, then supplier promotion, else sale promotion.
          QIN = NULL;
          SELECT FIRST 1 IN_PRICE, SAL_PRICE FROM QUOT_SUB
            WHERE PROVIDER_ID = :PROV AND TEMPPRODID = :PID AND INI_DATE <= :BDATE ORDER BY INI_DATE DESC
            INTO :QIN, :QSAL;
          IF (QIN IS NOT NULL) THEN
          BEGIN
            BPRICE = QIN;
            SALE = QSAL;
          END
          FOUND = 0;
          FOR SELECT FIRST 1 B.SP_COST, B.PSALE_FLAG, B.PSALE_PRICE
              FROM INPROMOTION_MASTER A JOIN INPROMOTION_SUB B ON A.MASTERBILLID = B.MASTERBILLID
              WHERE A.PROVIDER_ID = :PROV AND :BDATE BETWEEN A.INI_DATE AND A.END_DATE AND B.TEMPPRODID = :PID
              INTO :PSP, :PFLAG, :PPP DO
          BEGIN
            FOUND = 1;
            IF (PFLAG STARTING WITH '0') THEN
            BEGIN
              BPRICE = PSP;
              SALE = PPP;
            END
          END
          IF (FOUND = 0) THEN
            FOR SELECT FIRST 1 B.PSALE_PRICE, B.VNEW_COST
                FROM PSALE_MASTER A JOIN PSALE_SUB B ON A.MASTERBILLID = B.MASTERBILLID
                WHERE :BDATE BETWEEN A.INI_DATE AND A.END_DATE AND B.TEMPPRODID = :PID
                INTO :SPP, :SVC DO
            BEGIN
              SALE = SPP;
              BPRICE = COALESCE(SVC, 0);
            END
          -- Every third line is entered in the base unit, which prices it from the cost again.
          IF (MOD(K + J, 3) = 0 AND LINPACK <> LUNIT) THEN
          BEGIN
            VUNIT = LUNIT;
            F = 1;
            BPRICE = LSTD;
          END
          VQTY = CASE WHEN F = 1 THEN 2 + MOD(K + J * 5, 10) ELSE 1 + MOD(K * 3 + J, 4) END;
          VGIVE = CASE WHEN MOD(K + J, 11) = 0 THEN 1 ELSE 0 END;
          VPRICE = BPRICE * COALESCE(LUDIS, 100) / 100;
          AMT = VPRICE * VQTY;
          QTY = VQTY * F;
          GIVEQ = VGIVE * F;
          IF (VUNIT = LUNIT) THEN
            STDPOST = CASE WHEN QTY <> 0 THEN VPRICE ELSE 0 END;
          ELSE
            STDPOST = CASE WHEN QTY <> 0 THEN AMT / QTY ELSE 0 END;
          DISC = CASE WHEN SALE <> 0 THEN RTI((SALE - STDPOST) * 100 / SALE) || '%' ELSE '100%' END;
          FREET = CASE WHEN LTAX = '免稅' THEN STDPOST ELSE COALESCE(LFREE0, 0) END;
          FREEAMT = QTY * FREET;
          NETC = CASE WHEN PTAX = '1' THEN FREET + (STDPOST - FREET) / (1 + TAXRATE) ELSE STDPOST END;
          MS = MOD(K * 131 + J * 17, 1000);
          KEYIN = SUBSTRING(BYMD FROM 3) || '-' || LPAD(9 + MOD(K, 8), 2, '0') || LPAD(MOD(K * 7, 60), 2, '0')
                  || LPAD(5 + J * 8, 2, '0') || ' ' || CASE WHEN MS < 10 THEN '0' || MS ELSE '' || MS END;
          LREMARK = CASE MOD(K + J, 7) WHEN 0 THEN '外箱破損' WHEN 3 THEN '效期剩三十天' ELSE '' END;

          INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, PROD_ID, PROD_NAME, PROD_SCALE, QTY, UNITNAME, STD_COST,
              AMT, BILL_DATE, STORE_ID, STOCK_ID, PROD_BARCODE, SOURCEID, TEMPPRODID, V_QTY, V_UNIT, V_PRICE, PACK1_QTY,
              PACK1_NAME, PACK2_QTY, PACK2_NAME, STOCK_QTY, PD_ITEMID, ORDER_QTY, ORDER_UNIT, DISCOUNT, REMARK, SALE_PRICE,
              CHG_DATE, CHG_USER, FLAG, PROVIDER_ID, PACK_QTY, GIVE, GIVE_QTY, NET_COST, BILL_KIND, B_PRICE, U_DIS, ACC_DATE,
              V_GIVE_QTY, O_STD, N_STD, O_AVG, N_AVG, OLD_QTY, NEW_QTY, FREE_TAX, FREE_AMT, TAX_KIND)
          VALUES (:BILLNO, :KEYIN, :PID, :LNAME, :LSCALE, :QTY, :LUNIT, :STDPOST,
              :AMT, :BDATE, 'TP01', :STOCK, :LBAR, '', :PID, :VQTY, :VUNIT, :VPRICE, :LP1,
              :LPACK1, :LP2, :LPACK2, :LSTOCKQ, :LPDID, 0, '', :DISC, :LREMARK, :SALE,
              :BDATE, :EMP, '進貨退回', :PROV, 1, 'False', :GIVEQ, :NETC, '總部', :BPRICE, COALESCE(:LUDIS, 100), :ACCDATE,
              :VGIVE, :LSTD0, :LSTD0, :LAVG, :LAVG, COALESCE(:LNOW, 0), COALESCE(:LNOW, 0) - :QTY, :FREET, :FREEAMT, :LTAX);
          SUMAMT = SUMAMT + AMT;
          SUMFREE = SUMFREE + FREEAMT;
        END
      END

      -- Header totals by the tax kind, then the cash discount and the unpaid amount.
      TFREE = RTI(SUMFREE);
      IF (PTAX = '0') THEN
      BEGIN
        TAMT = RTI(SUMAMT) - TFREE;
        TTAX = RTI(TAMT * TAXRATE);
        TMONEY = TAMT + TTAX + TFREE;
      END
      ELSE IF (PTAX = '1') THEN
      BEGIN
        TMONEY = RTI(SUMAMT);
        TAMT = RTI((TMONEY - TFREE) / (1 + TAXRATE));
        TTAX = RTI(TAMT * TAXRATE);
        TAMT = TMONEY - TTAX - TFREE;
      END
      ELSE
      BEGIN
        TFREE = RTI(SUMAMT);
        TMONEY = TFREE;
        TAMT = 0;
        TTAX = 0;
      END
      TDISC = TMONEY - RTI(PDISC * TMONEY / 100);
      TDISC2 = CASE WHEN MOD(K, 9) = 4 THEN 50 ELSE 0 END;
      PAYED = CASE WHEN BDATE < '2026/10/16' THEN TMONEY - TDISC - TDISC2 ELSE 0 END;
      SURPLUS = 0 - RTI(TMONEY - TDISC - PAYED - TDISC2);

      INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_DATE, EMPLOYEE_ID, EMPLOYEE_NAME, PROVIDER_ID, PROVIDER_NAME,
          SOURCEID, SOURCE_DATE, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY, NOW_PAY, TOTAL_DISCOUNT, SURPLUS, PAYED_AMT, STORE_ID,
          STOCK_ID, STOCK_NAME, FLAG, TAX_KIND, FR_FLAG, NOTE, PRICE_FLAG, REC_MEM, REC_ADD, REC_PHONE, CHG_DATE, CHG_USER,
          BUY_CLASS, INVOICE_NUM, IDISCOUNT, T_FLAG, BILL_KIND, ACC_DATE, PROJ_ID, TOTAL_DISCOUNT2, DEP_NO, PROVIDER_IDAC,
          TFREE_AMT)
      VALUES (:BILLNO, :BDATE, :EMP, :EMPNAME, :PROV, :PNAME,
          '', '', :TAMT, :TTAX, :TMONEY, 0, :TDISC, :SURPLUS, :PAYED, 'TP01',
          :STOCK, '', '進貨退回', :PTAX, :FRFLAG, :NOTE, :PPRICE, :RECMEM, :RECADD, :RECPHONE, :BDATE, :EMP,
          :BUYCLASS, :INVOICE, :PDISC, 'S', '總部', :ACCDATE, :PROJ, :TDISC2, 'D01',
          CASE WHEN :PIDAC = '' OR :PIDAC IS NULL THEN :PROV ELSE :PIDAC END, :TFREE);

      -- Settlement of the paid bills.
      IF (PAYED <> 0) THEN
      BEGIN
        PAYDATE = CASE WHEN BDATE < '2026/10/01' THEN '2026/10/10' ELSE '2026/10/25' END;
        PAYNO = REPLACE(PAYDATE, '/', '') || LPAD(K, 4, '0');
        INSERT INTO PAY_SUB (MASTERBILLID, PAY_DATE, PROVIDER_ID, FLAG, TRAN_BILLID, TRAN_DATE, TRAN_AMT, PATCH_AMT, REMARK, CHG_DATE, CHG_USER)
        VALUES (:PAYNO, :PAYDATE, :PROV, '進貨退回', :BILLNO, :BDATE, :PAYED, :PAYED, '退貨扣抵貨款', :PAYDATE, 'E008');
      END

      -- Voucher of the bills transferred to accounting.
      IF (BDATE <= '2026/11/30') THEN
      BEGIN
        VNO = 'V' || BILLNO;
        VREMARK = '寄賣退貨 ' || PSNAME || ' ' || BILLNO;
        INSERT INTO ACC_MAIN (MASTERBILLID, BILL_DATE, SOURCE_ID, SOURCE_FLAG, REMARK, DEP_NO, TOTAL_DEBIT, TOTAL_CREDIT, CHG_DATE, CHG_USER)
        VALUES (:VNO, :BDATE, :BILLNO, 'H', :VREMARK, 'D04', :TMONEY, :TMONEY, DEMO_YMD(:D + 1), 'E008');
        INSERT INTO ACC_MAST (MASTERBILLID, SEQ_NO, ACC_ID, ACC_NAME, DEBIT_AMT, CREDIT_AMT, REMARK, DEP_NO)
        VALUES (:VNO, 1, '2171', '應付帳款', :TMONEY, 0, :VREMARK, 'D01');
        INSERT INTO ACC_MAST (MASTERBILLID, SEQ_NO, ACC_ID, ACC_NAME, DEBIT_AMT, CREDIT_AMT, REMARK, DEP_NO)
        VALUES (:VNO, 2, '5121', '進貨退出', 0, :TAMT + :TFREE, :VREMARK, 'D01');
        IF (TTAX <> 0) THEN
          INSERT INTO ACC_MAST (MASTERBILLID, SEQ_NO, ACC_ID, ACC_NAME, DEBIT_AMT, CREDIT_AMT, REMARK, DEP_NO)
          VALUES (:VNO, 3, '1247', '進項稅額', 0, :TTAX, :VREMARK, 'D01');
      END
    END
    IF (NB > 0) THEN
      INSERT INTO TEMP_INSTBKID (BILL_DATE, LAST_ID) VALUES (:BDATE, :NB + 1);
    D = D + 1;
    DI = DI + 1;
  END
END^
SET TERM ; ^

-- Daily cost closing done up to 2026/09/30: bills of September can no longer be changed.
SET TERM ^ ;
EXECUTE BLOCK
AS
  DECLARE D DATE = DATE '2026-09-01';
BEGIN
  WHILE (D <= DATE '2026-09-30') DO
  BEGIN
    INSERT INTO X_DAYACC_MASTER (SAL_DATE, STORE_ID, CHG_DATE, CHG_USER) VALUES (DEMO_YMD(:D), 'TP01', DEMO_YMD(:D + 1), 'E014');
    D = D + 1;
  END
END^
SET TERM ; ^

COMMIT WORK;
DROP TABLE DEMO_FAMILY;
DROP TABLE DEMO_CATEGORY;
DROP FUNCTION DEMO_CHECK_DIGIT;
DROP FUNCTION DEMO_YMD;
COMMIT WORK;
