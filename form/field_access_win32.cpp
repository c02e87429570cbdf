/*
 * Gives edit boxes a spoken name for screen readers. NameEditBox stores the name in the box's user
 * data and puts NamedEditProcedure in front of the edit class's own procedure. When WM_GETOBJECT
 * asks for the client object, NamedClientObject wraps the system's accessible object in a
 * NamedAccessible, which answers for the name and description and passes other questions on. If no
 * object can be made the result is 0, and the box answers as an ordinary edit control.
 */
#include "form/field_access_win32.h"

#include <oleacc.h>

#include <atomic>
#include <utility>

#include "platform/owned_win32.h"
#include "platform/text_win32.h"

namespace {

// The system's procedure of the edit class; the same for every box.
WNDPROC namedEditProcedure = nullptr;

// An accessible object is asked about itself or about a numbered child; only the first kind gets
// the field's own name.
bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT CopyOut(const std::wstring& text, BSTR* out) {
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // Empty text still yields an allocated string, so null can only mean that memory ran out. The
    // caller owns the string and frees it with SysFreeString.
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The system's object of an edit box with a field's name and description; every other
// question gets the system's answer. Once the box is gone it says only what the system's
// object says of a window that no longer is.
class NamedAccessible final : public IAccessible {
  public:
    // Takes over the reference in `standard` and starts with a count of one, which belongs to
    // whoever created it.
    NamedAccessible(HWND box, OwnedCom<IAccessible> standard, std::wstring name,
                    std::wstring description)
        : box_(box), standard_(std::move(standard)), name_(std::move(name)),
          description_(std::move(description)) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // Only the faces this object has itself: one handed on from the system's object would
        // lead back to it and its own name.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // Under COM's rules a pointer handed out carries its own reference, which the receiver
            // gives back through Release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the members are gone after `delete this`. The
        // change is atomic, so of two threads releasing at once only one sees zero.
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // From here on, calls about types and late binding go to the system's object unchanged.
        return standard()->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard()->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard()->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrongArgument) override {
        return standard()->Invoke(member, iid, locale, flags, parameters, result, exception,
                                  wrongArgument);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // The box can be destroyed while a reader still holds this object, so the window is tested
        // on each call and not just at creation.
        if (IsSelf(child) && IsWindow(box_)) {
            return CopyOut(name_, name);
        }
        return standard()->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        // An empty description counts as none given, and the question goes to the system's object.
        if (IsSelf(child) && IsWindow(box_) && !description_.empty()) {
            return CopyOut(description_, description);
        }
        return standard()->get_accDescription(child, description);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard()->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return standard()->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard()->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // The value is not kept here, so the answer comes from the system's object at the time of
        // asking.
        return standard()->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard()->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard()->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard()->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard()->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard()->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard()->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard()->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard()->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override {
        return standard()->accSelect(how, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return standard()->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard()->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return standard()->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard()->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        // Setting a name does not touch `name_`, so get_accName keeps giving the field's name
        // while the box exists.
        return standard()->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard()->put_accValue(child, value);
    }

  private:
    // Being private, it rules out a NamedAccessible on the stack or a `delete` from outside,
    // either of which would bypass the count.
    ~NamedAccessible() = default; // only Release ends it
    IAccessible* standard() const { return standard_.get(); }

    // Starts at one, not zero, so that the creator's single Release is enough to end an object
    // nobody else kept.
    std::atomic<ULONG> references_{1};
    HWND box_; // not owned; the form destroys it, maybe while a reader still holds this
    OwnedCom<IAccessible> standard_;
    std::wstring name_;
    std::wstring description_;
};

LRESULT CALLBACK NamedEditProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until NameEditBox has stored a name; such a box is left to the edit class's procedure.
    const auto* name = reinterpret_cast<const char*>(GetWindowLongPtrA(box, GWLP_USERDATA));
    if (message == WM_GETOBJECT && name != nullptr) {
        // The lambda supplies the name with an empty description, so the description comes from
        // the system's object. A result of 0 falls through to the ordinary handling below.
        if (LRESULT object = AnswerClientObject(box, wParam, lParam, [name] {
                return BoxSpeech{name, std::string()};
            })) {
            return object;
        }
    }
    // Typing, painting and all else not answered above must reach the edit class's procedure, or
    // the box would stop working as an edit control.
    return CallWindowProcA(namedEditProcedure, box, message, wParam, lParam);
}

} // namespace

bool AsksForClientObject(LPARAM lParam) {
    // A 32-bit identifier: 64-bit Windows may hand it on without its sign.
    return static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT;
}

// Builds the answer to one WM_GETOBJECT: both texts are made wide, the system's object is created
// and wrapped, and the wrapper is turned into the number the message must return. A new wrapper is
// made for each request.
LRESULT NamedClientObject(HWND box, WPARAM wParam, const BoxSpeech& speech) {
    std::wstring name = WideFromAnsi(speech.name);
    std::wstring description = WideFromAnsi(speech.description);
    IAccessible* made = nullptr;
    if (FAILED(CreateStdAccessibleObject(box, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&made))) ||
        made == nullptr) {
        // Zero tells the caller that there is no object to return, so it can fall back to the
        // default answer.
        return 0;
    }
    OwnedCom<IAccessible> standard(made);
    // The wrapper's first reference passes to `named`, which releases it on leaving, whether or
    // not the next call succeeds.
    OwnedCom<IAccessible> named(
        new NamedAccessible(box, std::move(standard), std::move(name), std::move(description)));
    // It takes a reference of its own for the reader; ours goes with `named`.
    const LRESULT object = LresultFromObject(__uuidof(IAccessible), wParam, named.get());
    // LresultFromObject reports failure as a negative error code. That must not go back as an
    // object, so it becomes 0.
    return object > 0 ? object : 0;
}

// Only the pointer is stored, so the characters at `name` must stay valid and in place as long as
// the box can receive messages. Call it once for each box: a second call would get
// NamedEditProcedure back as the original, and messages would be passed round to it again.
void NameEditBox(HWND box, const char* name) {
    // Set before the procedure is replaced, so the name is already there when NamedEditProcedure
    // gets its first message.
    SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(name));
    auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NamedEditProcedure)));
    // A null result means the replacement failed; the procedure saved from an earlier box is then
    // kept, since the boxes already named still need it.
    namedEditProcedure = original != nullptr ? original : namedEditProcedure;
}
