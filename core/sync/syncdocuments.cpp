/*
 * Turns replies of the sync server into value structs and turns structs into upload bodies. A
 * reply goes from bytes to text by its charset, then to JSON, then through nested fromJson calls
 * that pull keys out with Reader; the first wrong key throws AppError and ends the whole read.
 * Uploads go the other way, from toJson of each item to the compact text of toBody. The toString
 * methods make a readable text form apart from the JSON. The name tables are shared by reading,
 * writing and text forms.
 */
#include "core/sync/syncdocuments.h"

#include "core/apperror.h"
#include "core/redact.h"
#include "core/textform.h"

#include <QStringDecoder>
#include <limits>

namespace vireo::sync {

namespace {

// Position is meaning in both tables: writers index them with the enum's number and Reader::kind
// casts a found index back to the enum. They must keep the order of the enumerators, so "Series"
// at index 2 is SyncContentType::Series.
const char* const kContentTypeNames[] = {"Channel", "Movie", "Series"};
const char* const kPlatformNames[] = {"Android", "AndroidTv", "Ios", "MacOs", "Windows", "Unknown"};

// Reads the keys of one record; every failure names the record and the key.
class Reader {
public:
    // Stores a reference and a pointer, not copies, so the JSON and the record name must outlive
    // the Reader. The object check comes first because find() on a non-object just finds nothing,
    // which would be reported as a missing key.
    Reader(const Json& json, const char* record) : m_json(json), m_record(record) {
        if (!json.is_object())
            fail(QStringLiteral("%1 must be a JSON object, not %2").arg(QLatin1String(record), QLatin1String(json.type_name())));
    }

    // The common gate of the typed getters: absent and null are told apart in the message, and
    // what is returned is a reference into the document, valid as long as that is.
    const Json& value(const char* key) const {
        auto it = m_json.find(key);
        if (it == m_json.end()) fail(QStringLiteral("Missing key \"%1\" in %2").arg(QLatin1String(key), QLatin1String(m_record)));
        if (it->is_null()) fail(QStringLiteral("Null value of \"%1\" in %2").arg(QLatin1String(key), QLatin1String(m_record)));
        return *it;
    }
    [[noreturn]] void wrongType(const char* key, const char* wanted, const Json& v) const {
        fail(QStringLiteral("\"%1\" in %2 must be %3, not %4")
                 .arg(QLatin1String(key), QLatin1String(m_record), QLatin1String(wanted), QLatin1String(typeOf(v))));
    }

    QString text(const char* key) const {
        const Json& v = value(key);
        if (!v.is_string()) wrongType(key, "a text", v);
        return QString::fromStdString(v.get_ref<const std::string&>());
    }
    bool truth(const char* key) const {
        const Json& v = value(key);
        if (!v.is_boolean()) wrongType(key, "a truth value", v);
        return v.get<bool>();
    }
    // The JSON parser stores non-negative whole numbers as unsigned and negative ones as signed,
    // and is_number_integer() is true for both. So -1 leaves by the first return and 5 by the
    // second. The limit check keeps the cast from wrapping: 9223372036854775807 is accepted,
    // 9223372036854775808 is refused. A written 5.0 is a float and is refused as well.
    qint64 integer(const char* key) const {
        const Json& v = value(key);
        if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<qint64>();
        if (v.is_number_unsigned() && v.get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
            return qint64(v.get<quint64>());
        wrongType(key, "an integer", v);
    }
    // Needs a number the parser stored as a float: 50.0 passes, while 50 is reported as an
    // integer.
    double real(const char* key) const {
        const Json& v = value(key);
        if (!v.is_number_float()) wrongType(key, "a real", v);
        return v.get<double>();
    }
    // A value that is not a text fails in text() with a type error; a text that does not parse
    // fails here, with the text quoted in the message.
    UtcTime date(const char* key) const {
        const QString t = text(key);
        auto parsed = UtcTime::parseIso8601(t);
        if (!parsed)
            fail(QStringLiteral("\"%1\" in %2 is not an ISO-8601 date: %3").arg(QLatin1String(key), QLatin1String(m_record), t));
        return *parsed;
    }
    // N is taken from the table passed in, so the loop fits its length. Both sides are lowered
    // before comparing: "movie" and "MOVIE" both match index 1 of kContentTypeNames. E must be the
    // enum that belongs to the table, since the cast does not check it.
    template <typename E, std::size_t N>
    E kind(const char* key, const char* const (&names)[N]) const {
        const QString t = text(key);
        for (std::size_t i = 0; i < N; ++i)
            if (t.toLower() == QString::fromLatin1(names[i]).toLower()) return static_cast<E>(i);
        fail(QStringLiteral("Unknown value \"%1\" of \"%2\" in %3").arg(t, QLatin1String(key), QLatin1String(m_record)));
    }
    const Json& array(const char* key) const {
        const Json& v = value(key);
        if (!v.is_array()) wrongType(key, "an array", v);
        return v;
    }
    // An empty array gives an empty list. If one element fails, its exception leaves this method
    // and the elements already read are dropped; the message then names the element's record, not
    // this key.
    template <typename T>
    QList<T> list(const char* key) const {
        QList<T> out;
        for (const Json& element : array(key)) out.append(T::fromJson(element));
        return out;
    }
    QStringList texts(const char* key) const {
        QStringList out;
        for (const Json& element : array(key)) {
            // Reports the type of the offending element under the array's key: ["a", 3] ends with
            // "must be an array of texts, not integer".
            if (!element.is_string()) wrongType(key, "an array of texts", element);
            out.append(QString::fromStdString(element.get_ref<const std::string&>()));
        }
        return out;
    }

private:
    // The library's type_name() says "number" for every number, which would not explain a mix-up
    // of integer and real. The float test must come first, since is_number() is true for both.
    static const char* typeOf(const Json& v) {
        if (v.is_number_float()) return "real";
        if (v.is_number()) return "integer";
        return v.type_name();
    }
    // Being [[noreturn]] lets the getters end in a failure call without a return value after it.
    [[noreturn]] static void fail(const QString& message) { throw AppError(message); }

    const Json& m_json;
    const char* m_record;
};

std::string str(const QString& text) { return text.toStdString(); }
std::string dateText(const UtcTime& t) { return t.toIso8601().toStdString(); }
// Indexes the table without a range check, as valueName does, so the value must be one of the
// enumerators.
std::string kindText(SyncContentType t) { return kContentTypeNames[int(t)]; }

} // namespace

QString valueName(SyncContentType value) { return QString::fromLatin1(kContentTypeNames[int(value)]); }
QString valueName(DevicePlatform value) { return QString::fromLatin1(kPlatformNames[int(value)]); }
QString toText(SyncContentType value) { return QStringLiteral("ContentType.") + valueName(value); }
QString toText(DevicePlatform value) { return QStringLiteral("Platform.") + valueName(value); }

Device Device::fromJson(const Json& json) {
    Reader r(json, "Device");
    // Values are matched to members by position, so this order must follow the struct; swapping
    // two texts such as name and customName would still compile. Braced lists are evaluated left
    // to right, so with several bad keys the first one listed here is reported.
    return Device{r.text("id"),           r.text("name"),        r.text("customName"),
                  r.date("firstSeenDate"), r.date("lastSeenDate"), r.truth("isAllowed"),
                  r.kind<DevicePlatform>("platform", kPlatformNames)};
}

QString Device::toString() const {
    return TextForm(u"Device")
        .field(u"id", id)
        .field(u"name", name)
        .field(u"customName", customName)
        .field(u"firstSeenDate", firstSeenDate)
        .field(u"lastSeenDate", lastSeenDate)
        .field(u"isAllowed", isAllowed)
        .raw(u"platform", sync::toText(platform))
        .done();
}

Playlist Playlist::fromJson(const Json& json) {
    Reader r(json, "Playlist");
    return Playlist{r.text("id"), r.text("name"), r.text("url"), r.date("addDate"), r.date("lastModificationDate")};
}

OrderedJson Playlist::toJson() const {
    // OrderedJson keeps keys in the order of insertion, where plain Json would sort them by name.
    // The order of the assignments is therefore the order in the upload.
    OrderedJson j = OrderedJson::object();
    j["id"] = str(id);
    j["name"] = str(name);
    j["url"] = str(url);
    j["addDate"] = dateText(addDate);
    j["lastModificationDate"] = dateText(lastModificationDate);
    return j;
}

QString Playlist::toString() const {
    return TextForm(u"Playlist")
        .field(u"id", id)
        .field(u"name", name)
        .field(u"url", redactSecrets(url))
        .field(u"addDate", addDate)
        .field(u"lastModificationDate", lastModificationDate)
        .done();
}

FavoriteContent FavoriteContent::fromJson(const Json& json) {
    Reader r(json, "FavoriteContent");
    return FavoriteContent{r.text("playlist"), r.truth("isFavorite"), r.date("date"),
                           r.kind<SyncContentType>("type", kContentTypeNames), r.integer("contentId")};
}

OrderedJson FavoriteContent::toJson() const {
    OrderedJson j = OrderedJson::object();
    j["playlist"] = str(playlist);
    j["isFavorite"] = isFavorite;
    j["date"] = dateText(date);
    j["type"] = kindText(type);
    j["contentId"] = contentId;
    return j;
}

QString FavoriteContent::toString() const {
    return TextForm(u"FavoriteContent")
        .field(u"playlist", playlist)
        .field(u"isFavorite", isFavorite)
        .field(u"date", date)
        .raw(u"type", sync::toText(type))
        .field(u"contentId", contentId)
        .done();
}

PendingContent PendingContent::fromJson(const Json& json) {
    Reader r(json, "PendingContent");
    // The two ids and the position must be whole numbers and percent must have a fraction, so 0
    // for percent fails the record and 0.0 does not.
    return PendingContent{r.text("playlist"),
                          r.date("date"),
                          r.truth("isDeleted"),
                          r.kind<SyncContentType>("type", kContentTypeNames),
                          r.integer("contentId"),
                          r.integer("episodeId"),
                          r.real("percent"),
                          r.integer("positionInMilliseconds")};
}

OrderedJson PendingContent::toJson() const {
    OrderedJson j = OrderedJson::object();
    j["playlist"] = str(playlist);
    j["date"] = dateText(date);
    j["isDeleted"] = isDeleted;
    j["type"] = kindText(type);
    j["contentId"] = contentId;
    j["episodeId"] = episodeId;
    // Stored as a double, so 50.0 is written as 50.0 and is accepted again by Reader::real. The
    // library writes NaN and infinity as null, which Reader refuses, so percent has to be finite.
    j["percent"] = percent;
    j["positionInMilliseconds"] = positionInMilliseconds;
    return j;
}

QString PendingContent::toString() const {
    return TextForm(u"PendingContent")
        .field(u"playlist", playlist)
        .field(u"date", date)
        .field(u"isDeleted", isDeleted)
        .raw(u"type", sync::toText(type))
        .field(u"contentId", contentId)
        .field(u"episodeId", episodeId)
        .field(u"percent", percent)
        .field(u"positionInMilliseconds", positionInMilliseconds)
        .done();
}

ItemInGroup ItemInGroup::fromJson(const Json& json) {
    Reader r(json, "ItemInGroup");
    // The id is a number here, whereas Group and Playlist have a text under the same key.
    return ItemInGroup{r.integer("id"), r.text("playlist"), r.date("date"), r.truth("isRemoved")};
}

OrderedJson ItemInGroup::toJson() const {
    OrderedJson j = OrderedJson::object();
    j["id"] = id;
    j["playlist"] = str(playlist);
    j["date"] = dateText(date);
    j["isRemoved"] = isRemoved;
    return j;
}

QString ItemInGroup::toString() const {
    return TextForm(u"ItemInGroup")
        .field(u"id", id)
        .field(u"playlist", playlist)
        .field(u"date", date)
        .field(u"isRemoved", isRemoved)
        .done();
}

Group Group::fromJson(const Json& json) {
    Reader r(json, "Group");
    return Group{r.text("id"),
                 r.text("name"),
                 r.kind<SyncContentType>("type", kContentTypeNames),
                 r.date("creationDate"),
                 r.date("lastModificationDate"),
                 r.list<ItemInGroup>("items"),
                 r.truth("isDeleted")};
}

OrderedJson Group::toJson() const {
    OrderedJson j = OrderedJson::object();
    j["id"] = str(id);
    j["name"] = str(name);
    j["type"] = kindText(type);
    j["creationDate"] = dateText(creationDate);
    j["lastModificationDate"] = dateText(lastModificationDate);
    // Made an array explicitly because a default JSON value is null: a group with no items must
    // give [] here, as Reader::array does not accept null.
    OrderedJson list = OrderedJson::array();
    for (const auto& item : items) list.push_back(item.toJson());
    j["items"] = std::move(list);
    j["isDeleted"] = isDeleted;
    return j;
}

QString Group::toString() const {
    return TextForm(u"Group")
        .field(u"id", id)
        .field(u"name", name)
        .raw(u"type", sync::toText(type))
        .field(u"creationDate", creationDate)
        .field(u"lastModificationDate", lastModificationDate)
        .field(u"items", items)
        .field(u"isDeleted", isDeleted)
        .done();
}

SyncUser SyncUser::fromJson(const Json& json) {
    Reader r(json, "SyncUser");
    // All eight keys must be there, also when there is nothing to tell: an empty list has to come
    // as [], since a missing or null key throws.
    return SyncUser{r.text("uid"),
                    r.list<Device>("devices"),
                    r.list<Playlist>("playlists"),
                    r.texts("deletedPlaylists"),
                    r.texts("disabledPlaylists"),
                    r.list<FavoriteContent>("favorites"),
                    r.list<PendingContent>("pending"),
                    r.list<Group>("groups")};
}

QString SyncUser::toString() const {
    return TextForm(u"SyncUser")
        .field(u"uid", uid)
        .field(u"devices", devices)
        .field(u"playlists", playlists)
        .field(u"deletedPlaylists", deletedPlaylists)
        .field(u"disabledPlaylists", disabledPlaylists)
        .field(u"favorites", favorites)
        .field(u"pending", pending)
        .field(u"groups", groups)
        .done();
}

OrderedJson SyncUpload::toJson() const {
    OrderedJson j = OrderedJson::object();
    OrderedJson installed = OrderedJson::array();
    for (const auto& id : installedPlaylists) installed.push_back(str(id));
    j["installedPlaylists"] = std::move(installed);
    OrderedJson list = OrderedJson::array();
    // The generic lambda is compiled for each list type of the variant, so a type added to
    // SyncItems needs elements with toJson(). Its parameter hides the member of the same name. The
    // kind of item is not written: an empty favourites list and an empty group list give the same
    // body for the same installed playlists.
    std::visit([&list](const auto& items) {
        for (const auto& item : items) list.push_back(item.toJson());
    }, items);
    j["items"] = std::move(list);
    return j;
}

QByteArray SyncUpload::toBody() const { return QByteArray::fromStdString(toJson().dump()); }

AppleSignInMessage AppleSignInMessage::fromJson(const Json& json) {
    if (!json.is_object()) throw AppError(QStringLiteral("AppleSignInMessage must be a JSON object"));
    // Reader is not used because it refuses missing and null keys. Here both become nullopt, while
    // an empty text stays a present value and a number or object still throws.
    auto optionalText = [&json](const char* key) -> std::optional<QString> {
        auto it = json.find(key);
        if (it == json.end() || it->is_null()) return std::nullopt;
        if (!it->is_string()) throw AppError(QStringLiteral("\"%1\" in AppleSignInMessage must be a text").arg(QLatin1String(key)));
        return QString::fromStdString(it->get_ref<const std::string&>());
    };
    return AppleSignInMessage{optionalText("id_token"), optionalText("code")};
}

Json parseJson(const QByteArray& utf8) {
    try {
        // The whole input must be one JSON value, so an empty body or text after the closing brace
        // throws. The library's exception is turned into AppError, leaving callers one type to
        // handle.
        return Json::parse(utf8.constBegin(), utf8.constEnd());
    } catch (const Json::exception& e) {
        throw AppError(QStringLiteral("Not a JSON document: ") + QString::fromUtf8(e.what()));
    }
}

QString decodeReplyText(const QByteArray& body, const QByteArray& contentType) {
    QByteArray charset;
    // With application/json; charset="UTF-8" the second part is trimmed, the 8 characters of
    // charset= are cut off, the rest is lowered and the quotes are removed, leaving utf-8. If
    // charset appears twice, the last one wins.
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            charset = p.mid(8).trimmed().toLower();
            // The size check keeps a single quote mark from counting as both the opening and the
            // closing one.
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1" || charset == "l1" || charset == "iso_8859-1")
        return QString::fromLatin1(body);
    if (charset == "us-ascii" || charset == "ascii") {
        // Decoding as Latin-1 first gives exactly one character per byte, so each byte above 0x7F
        // can be replaced on its own and the length stays the same.
        QString out = QString::fromLatin1(body);
        for (QChar& c : out)
            if (c.unicode() > 0x7F) c = QChar::ReplacementCharacter;
        return out;
    }
    // Also reached with an empty header. Malformed sequences become replacement characters instead
    // of an error, so bad bytes inside a JSON text do not stop the read.
    return QString::fromUtf8(body);
}

SyncUser parseSyncUser(const QByteArray& body, const QByteArray& contentType) {
    // The text is encoded as UTF-8 again because parseJson expects that, whatever charset the
    // reply had: a Latin-1 byte 0xE9 reaches the parser as the two bytes C3 A9.
    const Json json = parseJson(decodeReplyText(body, contentType).toUtf8());
    // Checked before SyncUser::fromJson so that an answer such as [] or a bare text is reported as
    // a wrong server answer, not as a wrong SyncUser record.
    if (!json.is_object()) throw AppError(QStringLiteral("The sync server's answer is not a JSON object"));
    return SyncUser::fromJson(json);
}

} // namespace vireo::sync
