// Word lists of the benchmark data generator.
#include "GeneratorWords.h"

namespace suitedb {

namespace {

// Empty parts are kept, because QString::split does so by default; roadSections() relies on it.
// The comma is the separator, so a word can't contain one.
QList<QString> split(const char *words)
{
    return QString::fromUtf8(words).split(u',');
}

// Like the other lists here, this one is a static inside its function: it is built on the first
// call and lives until the program ends, so callers may keep the reference.
const QList<QString> &surnames()
{
    static const QList<QString> list =
        split("陳,林,黃,張,李,王,吳,劉,蔡,楊,許,鄭,謝,郭,洪,曾,邱,廖,賴,周,徐,蘇,葉,莊,呂");
    return list;
}

// Single characters, not whole given names; personName() joins two of them.
const QList<QString> &givenNames()
{
    static const QList<QString> list =
        split("志,明,雅,婷,建,華,美,玲,俊,傑,淑,芬,家,豪,怡,君,宏,佩,珊,文,彬,承,翰,惠,如,冠,宇,欣,"
              "嘉,偉,秀,英,國,榮,麗,珍,信,安,品,睿");
    return list;
}

const QList<QString> &roads()
{
    static const QList<QString> list =
        split("中山路,民生路,中正路,復興路,建國路,光復路,和平路,成功路,民族路,自由路,文化路,忠孝路");
    return list;
}

const QList<QString> &roadSections()
{
    // The text starts with two commas, so the first two of the five entries are empty strings. An
    // address that draws one of them simply has no section.
    static const QList<QString> list = split(",,一段,二段,三段");
    return list;
}

} // namespace

const QList<GeneratorWords::Category> &GeneratorWords::categories()
{
    // Each entry is filled by position: code, name, units, goods, sizes, farmGoods. The three
    // lists in an entry are not paired by index, so they may differ in length. Only G04 sets
    // farmGoods.
    static const QList<Category> list = {
        {QStringLiteral("G01"), QString::fromUtf8("零食餅乾"), split("包,盒"),
         split("洋芋片,蘇打餅,夾心酥,牛肉乾,海苔捲,米果,爆米花,巧克力,軟糖,豆干"),
         split("65g,150g,180g,300g"), false},
        {QStringLiteral("G02"), QString::fromUtf8("飲料沖泡"), split("瓶,罐"),
         split("烏龍茶,綠茶,紅茶,果汁,豆漿,咖啡,奶茶,礦泉水,運動飲料,氣泡水"),
         split("330ml,600ml,1000ml,1500ml"), false},
        {QStringLiteral("G03"), QString::fromUtf8("調味醬料"), split("瓶,罐"),
         split("醬油,烏醋,辣椒醬,沙茶醬,香油,烤肉醬,番茄醬,蠔油"), split("300ml,500ml,1000ml"), false},
        {QStringLiteral("G04"), QString::fromUtf8("米糧乾貨"), split("包,袋"),
         split("白米,糙米,麵條,冬粉,米粉,紅豆,綠豆,燕麥,黃豆,花生"), split("500g,1kg,2kg,3kg"), true},
        {QStringLiteral("G05"), QString::fromUtf8("清潔用品"), split("瓶,包"),
         split("洗碗精,洗衣精,漂白水,沐浴乳,洗髮精,菜瓜布,垃圾袋,地板清潔劑"),
         split("500ml,1000ml,2000ml,10入"), false},
        {QStringLiteral("G06"), QString::fromUtf8("紙品家用"), split("串,包"),
         split("衛生紙,面紙,廚房紙巾,濕紙巾,保鮮膜,鋁箔紙"), split("100抽,110抽,12捲,80張"), false},
        {QStringLiteral("G07"), QString::fromUtf8("文具用品"), split("支,本,個"),
         split("原子筆,筆記本,膠帶,橡皮擦,資料夾,便利貼,修正帶,鉛筆"), split("0.5mm,A4,A5,18mm"), false},
        {QStringLiteral("G08"), QString::fromUtf8("冷凍食品"), split("包,盒"),
         split("水餃,湯圓,包子,鍋貼,蔥油餅,雞塊,魚丸,燒賣"), split("300g,600g,1kg,20入"), false},
    };
    return list;
}

const QList<GeneratorWords::City> &GeneratorWords::cities()
{
    // Filled by position: name, shortName, areaCode, districts. Two cities share the code 02 and
    // three share 03, so an area code does not identify a city.
    static const QList<City> list = {
        {QString::fromUtf8("台北市"), QString::fromUtf8("台北"), QStringLiteral("02"),
         split("中山區,大安區,信義區,內湖區,松山區")},
        {QString::fromUtf8("新北市"), QString::fromUtf8("新北"), QStringLiteral("02"),
         split("板橋區,三重區,中和區,新莊區,汐止區")},
        {QString::fromUtf8("桃園市"), QString::fromUtf8("桃園"), QStringLiteral("03"),
         split("桃園區,中壢區,龜山區")},
        {QString::fromUtf8("新竹市"), QString::fromUtf8("新竹"), QStringLiteral("03"),
         split("東區,北區,香山區")},
        {QString::fromUtf8("台中市"), QString::fromUtf8("台中"), QStringLiteral("04"),
         split("西屯區,北屯區,南屯區,大里區")},
        {QString::fromUtf8("彰化縣"), QString::fromUtf8("彰化"), QStringLiteral("04"),
         split("彰化市,員林市,鹿港鎮")},
        {QString::fromUtf8("台南市"), QString::fromUtf8("台南"), QStringLiteral("06"),
         split("東區,永康區,安平區,新營區")},
        {QString::fromUtf8("高雄市"), QString::fromUtf8("高雄"), QStringLiteral("07"),
         split("苓雅區,左營區,三民區,鳳山區")},
        {QString::fromUtf8("宜蘭縣"), QString::fromUtf8("宜蘭"), QStringLiteral("03"),
         split("宜蘭市,羅東鎮")},
    };
    return list;
}

const QList<QString> &GeneratorWords::brands()
{
    // Every brand has two characters, which is four bytes in Big5. A longer one lengthens whatever
    // text is built from it.
    static const QList<QString> list = split("大華,永信,金穗,嘉禾,山嵐,晨光,鮮農,福源,綠野,日昇,長青,禾豐,"
                                             "春風,青松,皓月,明德,天成,瑞豐,恆興,安泰,百合,松林,海揚,雲峰");
    return list;
}

const QList<QString> &GeneratorWords::variants()
{
    static const QList<QString> list = split("原味,經典,特級,家庭號,輕量,加大,精選,無糖,低鈉,有機,香濃,清爽");
    return list;
}

const QList<QString> &GeneratorWords::innerPacks()
{
    static const QList<QString> list = split("打,盒,組,提");
    return list;
}

const QList<QString> &GeneratorWords::trades()
{
    static const QList<QString> list = split("食品,飲料,日用品,實業,貿易,企業,紙業,文具,農產,商事");
    return list;
}

const QList<QString> &GeneratorWords::companySuffixes()
{
    // The longest entry has six characters, so a suffix adds up to 12 Big5 bytes to a name.
    static const QList<QString> list = split("股份有限公司,有限公司,企業社,行");
    return list;
}

const QList<QString> &GeneratorWords::returnNotes()
{
    static const QList<QString> list = split("過期品退回,包裝破損,滯銷品退回,標示錯誤,換季退貨,寄賣期滿");
    return list;
}

const QList<QString> &GeneratorWords::returnModes()
{
    static const QList<QString> list = split("自送,宅配,指寄");
    return list;
}

const QList<QString> &GeneratorWords::promotionNames()
{
    static const QList<QString> list =
        split("週年慶,母親節檔期,中秋節檔期,年終促銷,春節檔期,開學季,夏日特賣,新品上市");
    return list;
}

QString GeneratorWords::personName(GeneratorRandom &random)
{
    // Both given characters come from the same list in separate draws, so one character may appear
    // twice in a name.
    return random.pick(surnames()) + random.pick(givenNames()) + random.pick(givenNames());
}

QString GeneratorWords::address(GeneratorRandom &random, const City &city)
{
    // The longest result is 3 characters of city, 3 of district, 3 of road, 2 of section and the
    // closing one, 12 in all, plus 3 digits: 12 * 2 + 3 = 27 Big5 bytes, well under the limit of
    // 50. Longer words in the lists use up that margin.
    return city.name + random.pick(city.districts) + random.pick(roads()) + random.pick(roadSections()) +
           QString::number(random.between(1, 399)) + QString::fromUtf8("號");
}

QString GeneratorWords::telephone(GeneratorRandom &random, const City &city)
{
    // Taipei numbers have eight digits after the area code, the others seven.
    if (city.areaCode == QLatin1String("02"))
        return QStringLiteral("02-%1-%2")
            .arg(random.between(2000, 2999))
            .arg(random.between(0, 9999), 4, 10, QLatin1Char('0'));
    // The middle group starts at 200 and so has three digits without padding. The last group is
    // padded with zeros: area code 04 with 315 and 42 gives "04-315-0042".
    return QStringLiteral("%1-%2-%3")
        .arg(city.areaCode)
        .arg(random.between(200, 999))
        .arg(random.between(0, 9999), 4, 10, QLatin1Char('0'));
}

QString GeneratorWords::mobile(GeneratorRandom &random)
{
    // The first number fills the two digits after 09, and the other two are padded to three, so
    // the number has ten digits: 12, 7 and 45 give "0912-007-045".
    return QStringLiteral("09%1-%2-%3")
        .arg(random.between(10, 99))
        .arg(random.between(0, 999), 3, 10, QLatin1Char('0'))
        .arg(random.between(0, 999), 3, 10, QLatin1Char('0'));
}

QList<QString> GeneratorWords::vocabulary()
{
    // Repeats and empty strings stay in: units recur between categories, 東區 is a district of two
    // cities, and roadSections() adds its empty entries. A caller must not expect unique or
    // non-empty words.
    QList<QString> all;
    for (const Category &c : categories()) {
        all << c.name << c.units << c.goods << c.sizes;
    }
    for (const City &c : cities())
        all << c.name << c.shortName << c.districts;
    // The lists are named one by one, so a new list is not checked until it is added here.
    // Category codes and area codes are left out; they are plain ASCII.
    all << brands() << variants() << innerPacks() << trades() << companySuffixes() << returnNotes()
        << returnModes() << promotionNames() << surnames() << givenNames() << roads() << roadSections();
    return all;
}

} // namespace suitedb
