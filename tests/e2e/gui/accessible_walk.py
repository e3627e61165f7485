# Walks the accessible tree (AT-SPI) of a running program and prints every
# control a person can use that has no accessible name; exit 1 when there is one.
# With --selected-tab it also prints the current tab of each tab bar shown.
#   accessible_walk.py APPLICATION_NAME [--selected-tab]
import sys, time, pyatspi
def find_app(name):
    desk = pyatspi.Registry.getDesktop(0)
    for i in range(desk.childCount):
        a = desk.getChildAtIndex(i)
        if a and name in (a.name or ''):
            return a
interactive = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT,
               pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB,
               pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON}
selected_tabs = []
def walk(node, depth=0, out=None):
    if node is None: return
    try:
        role = node.getRole()
    except Exception:
        return
    # Qt names a tab bar after its current tab (its tabs carry no "selected").
    if role == pyatspi.ROLE_PAGE_TAB_LIST and node.getState().contains(pyatspi.STATE_SHOWING):
        selected_tabs.append(node.name)
    if role in interactive and not (node.name or '').strip():
        st = node.getState()
        if st.contains(pyatspi.STATE_SHOWING):
            out.append((node.getRoleName(), node.parent.getRoleName() if node.parent else '', node.parent.name if node.parent else ''))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth+1, out)
# Under load the program may take a while to join the accessibility bus;
# ctest's own limit for the test is 120 s.
deadline = time.monotonic() + 60
app = find_app(sys.argv[1])
while app is None and time.monotonic() < deadline:
    time.sleep(0.1)
    app = find_app(sys.argv[1])
out = []
walk(app, 0, out)
if app is None:
    print("application not found on the accessibility bus")
    sys.exit(2)
if '--selected-tab' in sys.argv[2:]:
    for name in selected_tabs:
        print("tab", name)
for o in out:
    print("unnamed", o)
sys.exit(1 if out else 0)
