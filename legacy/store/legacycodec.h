/*
 * Converts legacy records to and from their stored binary form, driven by the descriptor tuple
 * that R::properties() returns. LegacyRecordCodec walks the tuple with forEachProperty and hands
 * each descriptor to the Traits specialization for its kind, which estimates, writes or reads that
 * one property. A property's position in the tuple is both its id and its index into the offsets,
 * so the tuple's order is part of the stored format. Embedded objects go back through
 * LegacyRecordCodec for their own type, with the same LegacyEmbeddedOffsets passed down at each
 * level.
 */
#pragma once

#include "legacy/store/legacyrecordio.h"
#include "legacy/store/legacyrecords.h"

#include <cmath>
#include <limits>
#include <utility>

namespace vireo {

class LegacyDatabase;

// The words of a name: cut at every single space, nothing trimmed or dropped.
QList<QString> legacyNameWords(const QString& name);
// A name without a value gives no words, so its word list is written as an empty list and not as
// null.
inline QList<QString> legacyNameWords(const std::optional<QString>& name) {
    return name ? legacyNameWords(*name) : QList<QString>{};
}

// Being noreturn, it lets readRecordProperty dereference its result right after the check.
[[noreturn]] void throwUnknownLegacyProperty(int id);

// The property schemas of a record type, from its descriptor table.
template <typename R> QList<LegacyPropertySchema> legacyPropertySchemas();

// LegacyRecordCodec of a collection (seven operations) or an embedded type (the first four),
// driven by the type's descriptor table.
template <typename R>
struct LegacyRecordCodec {
    // A collection type is recognised by its static member key, a pointer to the data member that
    // holds the record's key; embedded types have none.
    static constexpr bool kIsCollection = requires { R::key; };

    static qsizetype estimateRecordSize(const R& record, const LegacyOffsets& offsets, const LegacyEmbeddedOffsets& embedded);
    static void writeRecord(const R& record, LegacyRecordWriter& writer, const LegacyOffsets& offsets,
                            const LegacyEmbeddedOffsets& embedded);
    static R readRecord(qint64 key, const LegacyRecordReader& reader, const LegacyOffsets& offsets,
                        const LegacyEmbeddedOffsets& embedded);
    static LegacyValue readRecordProperty(const LegacyRecordReader& reader, int id, quint32 offset,
                                          const LegacyEmbeddedOffsets& embedded);

    static qint64 getRecordId(const R& record) requires kIsCollection { return record.*R::key; }
    // The returned pointer refers into the record itself, so it is valid only while that record
    // lives and stays in place.
    static QList<const LegacyToManyLink<IsarChannelInGroup>*> getRecordLinks(const R& record) requires kIsCollection {
        if constexpr (std::is_same_v<R, IsarChannelGroupV2>) return {&record.channels};
        else return {};
    }
    // Stores the key (and binds the link of a group); collections only.
    static void attachRecord(LegacyDatabase* database, qint64 key, R& record);
};

// ---- implementation ------------------------------------------------------------------------------

namespace legacycodec {

using namespace legacyprop;

// UTF-8 needs at most 3 bytes for one UTF-16 unit (a surrogate pair takes 4 for two), so the
// estimate is an upper bound found without encoding the text: 5 characters give 3 + 15 = 18.
inline qsizetype textEstimate(const QString& text) { return 3 + 3 * text.size(); }

// Declared without a body, so a descriptor kind that has no specialization below fails to compile.
template <typename P> struct Traits;

// Field: bool, long, double, date-time, string, long list.
template <typename R, typename M, LegacyPropertyType T>
struct Traits<Field<R, M, T>> {
    using P = Field<R, M, T>;
    // Whether the member is a std::optional decides if a stored null comes back as no value or as
    // a plain fallback.
    static constexpr bool kOptional = isOptional<M>;

    // Counts just the data stored outside the fixed part. Numbers, bools and date-times return 0
    // because offsets.back() already includes their slots; a list of 4 longs gives 3 + 8 × 4 = 35,
    // and a null string or list gives 0.
    static qsizetype estimate(const P& p, const R& r, const LegacyEmbeddedOffsets&) {
        const M& v = r.*p.member;
        if constexpr (T == LegacyPropertyType::String) {
            if constexpr (kOptional) return v ? textEstimate(*v) : 0;
            else return textEstimate(v);
        } else if constexpr (T == LegacyPropertyType::LongList) {
            return v ? 3 + 8 * v->size() : 0;
        } else {
            return 0;
        }
    }

    // Nulls of numbers are stored in the value itself: a null long as kLegacyNullLong, a null
    // double as NaN. An optional member that really holds one of these therefore reads back as no
    // value. Strings and lists mark null with a null reference instead.
    static void write(const P& p, const R& r, LegacyRecordWriter& w, quint32 off, const LegacyEmbeddedOffsets&) {
        const M& v = r.*p.member;
        if constexpr (T == LegacyPropertyType::Bool) {
            w.writeBool(off, v);
        } else if constexpr (T == LegacyPropertyType::Long) {
            if constexpr (kOptional) w.writeLong(off, v.value_or(kLegacyNullLong));
            else w.writeLong(off, v);
        } else if constexpr (T == LegacyPropertyType::Double) {
            if constexpr (kOptional) w.writeDouble(off, v.value_or(std::numeric_limits<double>::quiet_NaN()));
            else w.writeDouble(off, v);
        } else if constexpr (T == LegacyPropertyType::DateTime) {
            w.writeDateTime(off, v);
        } else if constexpr (T == LegacyPropertyType::String) {
            if constexpr (kOptional) {
                if (v) w.writeString(off, *v);
                else w.writeNullRef(off);
            } else {
                w.writeString(off, v);
            }
        } else if constexpr (T == LegacyPropertyType::LongList) {
            if (v) w.writeLongList(off, *v);
            else w.writeNullRef(off);
        }
    }

    // Shared by read and value, so a whole record and a single property decode alike.
    static M readField(const LegacyRecordReader& rd, quint32 off) {
        // An offset outside the record counts as a missing property and takes the same path as a
        // stored null in the branches that test it.
        const bool out = rd.outside(off);
        if constexpr (T == LegacyPropertyType::Bool) {
            if constexpr (kOptional) {
                if (out) return std::nullopt;
                // The byte has three states: 2 is true, 1 is false and anything else is null.
                const uchar b = rd.byteAt(off);
                if (b == 2) return true;
                if (b == 1) return false;
                return std::nullopt;
            } else {
                // Without an optional to hold it, null becomes false, as does a missing property.
                return !out && rd.byteAt(off) == 2;
            }
        } else if constexpr (T == LegacyPropertyType::Long) {
            // A missing long takes the null marker, so one comparison handles both cases. A member
            // that is not optional receives the marker itself, not 0.
            const qint64 v = out ? kLegacyNullLong : rd.longAt(off);
            if constexpr (kOptional) {
                if (v == kLegacyNullLong) return std::nullopt;
                return v;
            } else {
                return v;
            }
        } else if constexpr (T == LegacyPropertyType::Double) {
            // NaN stands for a missing double as well as a stored null; a member that is not
            // optional keeps the NaN.
            const double v = out ? std::numeric_limits<double>::quiet_NaN() : rd.doubleAt(off);
            if constexpr (kOptional) {
                if (std::isnan(v)) return std::nullopt;
                return v;
            } else {
                return v;
            }
        } else if constexpr (T == LegacyPropertyType::DateTime) {
            return rd.dateTimeAt(off);
        } else if constexpr (T == LegacyPropertyType::String) {
            // Reference 0 means null. A member that is not optional then gets an empty string,
            // which hides the difference between null and empty.
            const quint32 ref = out ? 0 : rd.refAt(off);
            if constexpr (kOptional) {
                if (!ref) return std::nullopt;
                return rd.stringAt(ref);
            } else {
                return ref ? rd.stringAt(ref) : QString();
            }
        } else if constexpr (T == LegacyPropertyType::LongList) {
            const quint32 ref = out ? 0 : rd.refAt(off);
            if (!ref) return std::nullopt;
            return rd.longListAt(ref);
        }
    }

    static void read(const P& p, R& r, const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets&) {
        r.*p.member = readField(rd, off);
    }

    static LegacyValue value(const P&, const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets&) {
        M v = readField(rd, off);
        if constexpr (kOptional) {
            // std::monostate is how a null property appears in a LegacyValue.
            if (!v) return std::monostate{};
            return LegacyValue(std::move(*v));
        } else {
            return LegacyValue(std::move(v));
        }
    }
};

// An embedded object: its slot holds a reference, and the object's own fixed part and data are
// laid out by the codec of E.
template <typename R, typename E>
struct Traits<Object<R, E>> {
    using P = Object<R, E>;
    static qsizetype estimate(const P& p, const R& r, const LegacyEmbeddedOffsets& emb) {
        const auto& v = r.*p.member;
        // The nested estimate already includes E's fixed part; the 3 is added on top. A null
        // object adds nothing, as its slot belongs to the parent's fixed part.
        return v ? 3 + LegacyRecordCodec<E>::estimateRecordSize(*v, emb.of<E>(), emb) : 0;
    }
    static void write(const P& p, const R& r, LegacyRecordWriter& w, quint32 off, const LegacyEmbeddedOffsets& emb) {
        const auto& v = r.*p.member;
        if (!v) return w.writeNullRef(off);
        const LegacyOffsets& eo = emb.of<E>();
        // eo.back() is the size of E's fixed part. The nested writer takes offsets relative to the
        // embedded object, so eo is used here and not the parent's offsets.
        w.writeObject(off, eo.back(), [&](LegacyRecordWriter& nested) {
            LegacyRecordCodec<E>::writeRecord(*v, nested, eo, emb);
        });
    }
    static std::optional<E> readField(const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets& emb) {
        const quint32 ref = rd.outside(off) ? 0 : rd.refAt(off);
        if (!ref) return std::nullopt;
        // Key 0 is a filler: readRecord uses its key argument for collections alone.
        return LegacyRecordCodec<E>::readRecord(0, rd.objectAt(ref), emb.of<E>(), emb);
    }
    static void read(const P& p, R& r, const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets& emb) {
        r.*p.member = readField(rd, off, emb);
    }
    static LegacyValue value(const P&, const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets& emb) {
        auto v = readField(rd, off, emb);
        if (!v) return std::monostate{};
        return LegacyValue(std::move(*v));
    }
};

// A list of embedded objects in which single elements may be null.
template <typename R, typename E>
struct Traits<ObjectList<R, E>> {
    using P = ObjectList<R, E>;
    static qsizetype estimate(const P& p, const R& r, const LegacyEmbeddedOffsets& emb) {
        const auto& list = r.*p.member;
        // Null elements count in the 3 per element but add no object size. Three elements, one
        // null and the others estimated at 20 and 30, give 3 + 9 + 50 = 62.
        qsizetype n = 3 + 3 * list.size();
        for (const auto& e : list)
            if (e) n += LegacyRecordCodec<E>::estimateRecordSize(*e, emb.of<E>(), emb);
        return n;
    }
    static void write(const P& p, const R& r, LegacyRecordWriter& w, quint32 off, const LegacyEmbeddedOffsets& emb) {
        const auto& list = r.*p.member;
        const LegacyOffsets& eo = emb.of<E>();
        // The second callback dereferences list[i], so it may run only for an index where the
        // first has answered true.
        w.writeObjectList(
            off, list.size(), eo.back(), [&](qsizetype i) { return list[i].has_value(); },
            [&](qsizetype i, LegacyRecordWriter& nested) { LegacyRecordCodec<E>::writeRecord(*list[i], nested, eo, emb); });
    }
    static QList<std::optional<E>> readField(const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets& emb) {
        const quint32 ref = rd.outside(off) ? 0 : rd.refAt(off);
        QList<std::optional<E>> out;
        // A null or missing list reads as an empty one; the two cannot be told apart afterwards.
        if (!ref) return out;
        const auto elements = rd.objectListAt(ref);
        out.reserve(elements.size());
        for (const auto& e : elements) {
            if (e) out.append(LegacyRecordCodec<E>::readRecord(0, *e, emb.of<E>(), emb));
            else out.append(std::nullopt); // the default element: no field has a value
        }
        return out;
    }
    static void read(const P& p, R& r, const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets& emb) {
        r.*p.member = readField(rd, off, emb);
    }
    static LegacyValue value(const P&, const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets& emb) {
        return LegacyValue(readField(rd, off, emb));
    }
};

// The record's key stored a second time as an ordinary long property. It is written from the key
// member but skipped on reading, because readRecord sets the key from its argument.
template <typename R>
struct Traits<KeyCopy<R>> {
    using P = KeyCopy<R>;
    static qsizetype estimate(const P&, const R&, const LegacyEmbeddedOffsets&) { return 0; }
    static void write(const P& p, const R& r, LegacyRecordWriter& w, quint32 off, const LegacyEmbeddedOffsets&) {
        w.writeLong(off, r.*p.key);
    }
    static void read(const P&, R&, const LegacyRecordReader&, quint32, const LegacyEmbeddedOffsets&) {}
    static LegacyValue value(const P&, const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets&) {
        // A missing copy comes back as the number kLegacyNullLong, not as std::monostate.
        return LegacyValue(rd.outside(off) ? kLegacyNullLong : rd.longAt(off));
    }
};

// A word list derived from a name. It is split anew at each estimate and write, so it follows the
// name; reading a record ignores it, and value alone returns the stored list.
template <typename R, typename M>
struct Traits<Words<R, M>> {
    using P = Words<R, M>;
    static qsizetype estimate(const P& p, const R& r, const LegacyEmbeddedOffsets&) {
        const QList<QString> words = legacyNameWords(r.*p.source);
        // "Big Cat" has two words with 6 characters together: 3 + 3 × 2 + 3 × 6 = 27.
        qsizetype n = 3 + 3 * words.size();
        for (const QString& w : words) n += 3 * w.size();
        return n;
    }
    static void write(const P& p, const R& r, LegacyRecordWriter& w, quint32 off, const LegacyEmbeddedOffsets&) {
        w.writeStringList(off, legacyNameWords(r.*p.source));
    }
    static void read(const P&, R&, const LegacyRecordReader&, quint32, const LegacyEmbeddedOffsets&) {}
    static LegacyValue value(const P&, const LegacyRecordReader& rd, quint32 off, const LegacyEmbeddedOffsets&) {
        const quint32 ref = rd.outside(off) ? 0 : rd.refAt(off);
        return LegacyValue(ref ? rd.stringListAt(ref) : QList<QString>{});
    }
};

// decltype(p) in the callbacks is a const reference, while Traits is specialized for the plain
// descriptor types; the decay bridges the two.
template <typename P> using TraitsOf = Traits<std::decay_t<P>>;

// Calls fn once per descriptor, in tuple order. The index is passed as an integral_constant, whose
// value is part of its type and which converts to a number where offsets[i] needs one.
template <typename R, typename Fn>
void forEachProperty(Fn&& fn) {
    static constexpr auto props = R::properties();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (fn(std::get<I>(props), std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<std::tuple_size_v<decltype(props)>>{});
}

// Descriptors with an Element type name the embedded type they refer to; for the others the target
// stays empty.
template <typename P> QString targetOf() {
    if constexpr (requires { typename std::decay_t<P>::Element; }) return QString::fromLatin1(std::decay_t<P>::Element::kName);
    else return {};
}

} // namespace legacycodec

template <typename R>
QList<LegacyPropertySchema> legacyPropertySchemas() {
    // Filled in tuple order, so a schema's position here equals the id that readRecordProperty
    // expects.
    QList<LegacyPropertySchema> out;
    legacycodec::forEachProperty<R>([&](const auto& p, auto) {
        using P = std::decay_t<decltype(p)>;
        out.append({QString::fromLatin1(p.name), P::type, legacycodec::targetOf<P>()});
    });
    return out;
}

template <typename R>
qsizetype LegacyRecordCodec<R>::estimateRecordSize(const R& record, const LegacyOffsets& offsets,
                                                   const LegacyEmbeddedOffsets& embedded) {
    // Starts with the fixed part, then adds what each property stores outside it: a fixed part of
    // 40 with one 5-character string gives 40 + 18 = 58.
    qsizetype n = offsets.back();
    legacycodec::forEachProperty<R>([&](const auto& p, auto) {
        n += legacycodec::TraitsOf<decltype(p)>::estimate(p, record, embedded);
    });
    return n;
}

template <typename R>
void LegacyRecordCodec<R>::writeRecord(const R& record, LegacyRecordWriter& writer, const LegacyOffsets& offsets,
                                       const LegacyEmbeddedOffsets& embedded) {
    // offsets needs one entry per descriptor in tuple order, followed by the size of the fixed
    // part. A table in another order would put values into the wrong slots without an error.
    legacycodec::forEachProperty<R>([&](const auto& p, auto i) {
        legacycodec::TraitsOf<decltype(p)>::write(p, record, writer, offsets[i], embedded);
    });
}

template <typename R>
R LegacyRecordCodec<R>::readRecord(qint64 key, const LegacyRecordReader& reader, const LegacyOffsets& offsets,
                                   const LegacyEmbeddedOffsets& embedded) {
    // Value-initialised, because the KeyCopy and Words descriptors assign nothing and members
    // without a descriptor keep their defaults.
    R record{};
    if constexpr (kIsCollection) record.*R::key = key;
    legacycodec::forEachProperty<R>([&](const auto& p, auto i) {
        legacycodec::TraitsOf<decltype(p)>::read(p, record, reader, offsets[i], embedded);
    });
    return record;
}

template <typename R>
LegacyValue LegacyRecordCodec<R>::readRecordProperty(const LegacyRecordReader& reader, int id, quint32 offset,
                                                     const LegacyEmbeddedOffsets& embedded) {
    // The outer optional separates an unknown id, which leaves it empty, from a null property,
    // which sets it to std::monostate.
    std::optional<LegacyValue> out;
    legacycodec::forEachProperty<R>([&](const auto& p, auto i) {
        // The id is known only at run time while descriptors differ in type, so the walk passes
        // all of them and decodes just the match.
        if (int(i) == id) out = legacycodec::TraitsOf<decltype(p)>::value(p, reader, offset, embedded);
    });
    if (!out) throwUnknownLegacyProperty(id);
    return std::move(*out);
}

} // namespace vireo
