// The window layout description: a text of nested objects and their property values.
//
//   object Form1: TForm1
//     Caption = 'Kolvix'
//     Font.Style = [fsBold]
//     OnCreate = FormCreate
//     object Button1: TButton
//       ...
//     end
//   end
//
// Values: integers, strings ('it''s', with #13#10 character codes between parts), identifiers,
// sets ([a, b]) and string lists (('line one' 'line two')). The reader is strict: anything
// else is an Exception naming the line.
#pragma once

#include "text.h"

#include <string>
#include <string_view>
#include <vector>

struct LayoutValue {
    enum class Kind { Integer, String, Identifier, Set, List };
    Kind kind = Kind::Integer;
    long integer = 0;
    std::wstring text;               // String
    std::string identifier;          // Identifier
    std::vector<std::string> names;  // Set
    std::vector<std::wstring> lines; // List
};

struct LayoutProperty {
    std::string name; // may be dotted: Font.Height
    LayoutValue value;
    int line = 0;
};

struct LayoutObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutObject> children;
};

// Reads a UTF-8 description with exactly one root object.
LayoutObject ReadLayout(std::string_view text);

// "Layout line N: what" as the Exception every layout error carries.
[[noreturn]] void RaiseLayoutError(int line, const std::wstring& what);

// Typed access to a property's value; a value of another kind is a layout error on its line.
long AsInteger(const LayoutProperty& property);
std::wstring AsString(const LayoutProperty& property);
bool AsBoolean(const LayoutProperty& property);
std::string AsIdentifier(const LayoutProperty& property);
const std::vector<std::string>& AsSet(const LayoutProperty& property);
const std::vector<std::wstring>& AsLines(const LayoutProperty& property);
[[noreturn]] void RaiseUnknownProperty(const LayoutProperty& property, std::string_view className);
