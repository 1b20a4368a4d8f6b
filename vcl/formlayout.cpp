// Binding a form's layout description to its objects: classes, fields, properties and events.
#include "forms.h"

#include "exceptions.h"
#include "stdctrls.h"
#include "xpman.h"

#include <set>

namespace {

// Names must match exactly, case included. Null lets AddChildren report the unknown class with its
// layout line, so a new component class needs a branch here before a layout can use it.
std::unique_ptr<TComponent> makeComponent(std::string_view className, TComponent* owner) {
    if (className == "TButton")
        return std::make_unique<TButton>(owner);
    if (className == "TMemo")
        return std::make_unique<TMemo>(owner);
    if (className == "TGroupBox")
        return std::make_unique<TGroupBox>(owner);
    if (className == "TLabel")
        return std::make_unique<TLabel>(owner);
    if (className == "TXPManifest")
        return std::make_unique<TXPManifest>(owner);
    return nullptr;
}

} // namespace

std::string TForm::LayoutDescription() const {
    std::wstring resourceName = WidenAscii(className_);
    // Resource compilers store names in upper case, so a class TMain is looked up as TMAIN.
    CharUpperW(resourceName.data());
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found =
        FindResourceW(module, resourceName.c_str(), MAKEINTRESOURCEW(10)); // RT_RCDATA
    // A failed step hands null to the next one, so the single test of `data` covers both a missing
    // resource and a failed load.
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        throw Exception(L"The program has no layout for " + WidenAscii(className_));
    // Resource data has no terminating zero, so its length must come from SizeofResource.
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

void TForm::ApplyLayout(const LayoutObject& root, const Publisher& publisher) {
    if (root.className != className_)
        RaiseLayoutError(root.line, L"the layout describes " + WidenAscii(root.className) +
                                        L", not " + WidenAscii(className_));
    Name = root.name;
    ApplyProperties(this, root, publisher);
    AddChildren(this, root, publisher);

    // AddChildren has already refused components without a field. This is the opposite check, for
    // fields without a component, so a form that gets past it has no published field left unset.
    // Nested controls are found too, because the form owns components of every depth.
    std::set<std::string, std::less<>> described;
    for (const auto& component : Components())
        described.insert(component->Name);
    for (const auto& [field, bind] : publisher.fields_)
        if (!described.count(field))
            RaiseLayoutError(root.line, L"the layout has no " + WidenAscii(field));
}

void TForm::AddChildren(TWinControl* parent, const LayoutObject& description,
                        const Publisher& publisher) {
    for (const LayoutObject& child : description.children) {
        // Components() spans the whole form, so a name must be unique across it and not just
        // within one parent.
        for (const auto& existing : Components())
            if (existing->Name == child.name)
                RaiseLayoutError(child.line, L"a second " + WidenAscii(child.name));
        std::unique_ptr<TComponent> made = makeComponent(child.className, this);
        if (!made)
            RaiseLayoutError(child.line, L"unknown class " + WidenAscii(child.className));
        // Owned from here on, so that a later error destroys it with the form.
        TComponent* component = Own(std::move(made));
        component->Name = child.name;

        auto* control = dynamic_cast<TControl*>(component);
        if (control && !parent->CanHoldControls())
            RaiseLayoutError(child.line,
                             WidenAscii(parent->ClassName()) + L" cannot hold controls");
        const auto field = publisher.fields_.find(child.name);
        if (field == publisher.fields_.end())
            RaiseLayoutError(child.line,
                             WidenAscii(className_) + L" has no field " + WidenAscii(child.name));
        // The function made by Publisher::Field casts the component to the field's type and stores
        // it only if the cast succeeds. A TLabel described for a TButton* field gives false and
        // ends here, with the field untouched.
        if (!field->second(component))
            RaiseLayoutError(child.line, WidenAscii(child.name) + L" is not a " +
                                             WidenAscii(child.className) + L" in " +
                                             WidenAscii(className_));

        if (!control) {
            // A non-visual component: no properties, no children.
            if (!child.properties.empty())
                RaiseUnknownProperty(child.properties.front(), child.className);
            if (!child.children.empty())
                RaiseLayoutError(child.children.front().line,
                                 WidenAscii(child.className) + L" cannot hold controls");
            continue;
        }
        control->SetParent(parent);
        ApplyProperties(control, child, publisher);
        // A windowed control that cannot hold controls is refused inside the recursion, by the
        // CanHoldControls test on its first child control. Controls without a window never get
        // that far, so the next branch refuses their children.
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            AddChildren(windowed, child, publisher);
        else if (!child.children.empty())
            RaiseLayoutError(child.children.front().line,
                             WidenAscii(child.className) + L" cannot hold controls");
    }
}

void TForm::ApplyProperties(TControl* control, const LayoutObject& description,
                            const Publisher& publisher) {
    // Properties are applied in layout order; when an event is named twice, the later handler
    // stays.
    for (const LayoutProperty& property : description.properties) {
        // The prefix alone decides, so a property whose name begins with "On" never reaches
        // SetProperty.
        if (property.name.starts_with("On"))
            BindEvent(control, property, publisher);
        else
            control->SetProperty(property);
    }
}

void TForm::BindEvent(TControl* control, const LayoutProperty& property,
                      const Publisher& publisher) {
    // The slot is the control's own event member, and null means the control has no such event.
    // RaiseUnknownProperty throws, so the assignment at the end never sees null.
    TNotifyEvent* slot = control->Event(property.name);
    if (!slot)
        RaiseUnknownProperty(property, control->ClassName());
    const std::string handler = AsIdentifier(property);
    const auto found = publisher.handlers_.find(handler);
    if (found == publisher.handlers_.end())
        RaiseLayoutError(property.line,
                         WidenAscii(className_) + L" has no handler " + WidenAscii(handler));
    *slot = found->second;
}
