#pragma once

#include "core/Array.h"
#include "core/FerroxResult.h"
#include "core/FerroxString.h"
#include "core/HeapBlock.h"
#include "core/PointersArray.h"
#include "core/ReferenceCountedObject.h"
#include "core/Uncopyable.h"
#include "core/Variant.h"
#include "dsp/filters/BaseIIRFilter.h"
#include "dsp/filters/IIRFilter.h"
#include "dsp/filters/IIRSections.h"
#include "dsp/filters/TFilterCoefficients.h"

/** The pedal library's own names for the core and filter types it is written against. They behave exactly as
    their main-library namesakes because they are those types: one implementation, two names. */
namespace FerroxLib
{

template <int Variant>
using CharPointer = Ferrox::CharPointer<Variant>;
template <typename Derived>
using ReferenceCountedObject = Ferrox::ReferenceCountedObject<Derived>;
using Uncopyable = Ferrox::Uncopyable;
using StandardAllocator = Ferrox::StandardAllocator;
template <typename T, typename Allocator = StandardAllocator>
using HeapBlock = Ferrox::HeapBlock<T, Allocator>;
template <typename T>
using Array = Ferrox::Array<T>;
template <typename T>
using PointersArray = Ferrox::PointersArray<T>;
using String = Ferrox::String;
using Result = Ferrox::Result;
using Variant = Ferrox::Variant;
using NamedVariant = Ferrox::NamedVariant;

template <typename T>
using BaseIIRFilter = Ferrox::BaseIIRFilter<T>;
template <typename T>
using TDFII = Ferrox::TDFII<T>;
template <typename T, int N, template <typename> class Section, int Variant = 0>
using IIRFilter = Ferrox::IIRFilter<T, N, Section, Variant>;
template <typename T>
using TFilterCoefficients = Ferrox::TFilterCoefficients<T>;

/** The library's constant objects, valid from first use to exit. @anyThread */
struct LibraryStatics
{
    /** The one-character text "\\" (code point 92). */
    static const String& backslash();
    static const String& empty() noexcept { return String::empty; }
    static const Variant& nullVariant() noexcept { return Variant::null; }
    /** (true, "OK", 0). */
    static const Result& ok();
    /** (true, "KO", 0): flagged as the main library's statics are. */
    static const Result& ko();
};

} // namespace FerroxLib
