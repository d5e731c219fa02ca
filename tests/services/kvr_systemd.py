'''systemd's manager as the console's service functions use it, for python3-dbusmock.

Service units go through their pending states: a start job waits QueueDelay ms before the
unit is "activating", then StartDelay ms before it is "active" (or "failed" with StartFails);
a stop is "deactivating" for StopDelay ms; a freeze or thaw is "freezing"/"thawing" for
FreezeDelay ms and answers when done; a delay below 0 holds the change until Finish is
called. Unit files change on disk at once (GetUnitFileState) and reach the unit's
UnitFileState and LoadState on Reload. A unit nobody added loads as "not-found".
SetAccessDenied(true) refuses every change as the bus policy or polkit does, Refuse(method)
only that one. The changes are recorded with the time they were asked, for GetChanges.

Parameters (-p): {"services": {"UNIT": {SETTINGS}}}, the settings of AddService.
Control methods (org.freedesktop.DBus.Mock on /org/freedesktop/systemd1):
  AddService(s unit, s settings_json)   add or replace a unit; settings are unit and service
                                        properties (Description, ActiveState, FreezerState,
                                        UnitFileState, CanStop, CanFreeze, ExecStart as a path,
                                        User, TimeoutStartUSec, TimeoutStopUSec) and the
                                        simulation's QueueDelay, StartDelay, StopDelay,
                                        FreezeDelay (ms) and StartFails
  SetService(s unit, s settings_json)   change some of them
  GetService(s unit) -> s json          the unit's properties and its unit-file state on disk
  SetAccessDenied(b)
  Refuse(s method)                      answers AccessDenied to that method only ('' none)
  Finish(s unit)                        ends the unit's held changes now
  GetChanges() -> a(dss)                every change asked for, refused ones too: monotonic
                                        seconds, method, unit ('' for Reload)
'''

import json
import time

import dbus
from gi.repository import GLib

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.systemd1'
MAIN_OBJ = '/org/freedesktop/systemd1'
MAIN_IFACE = 'org.freedesktop.systemd1.Manager'
UNIT_IFACE = 'org.freedesktop.systemd1.Unit'
SERVICE_IFACE = 'org.freedesktop.systemd1.Service'
SYSTEM_BUS = True

SERVICE_KEYS = ('ExecStart', 'User', 'TimeoutStartUSec', 'TimeoutStopUSec')
SIMULATION = {'QueueDelay': 0, 'StartDelay': 0, 'StopDelay': 0, 'FreezeDelay': 0,
              'StartFails': False}
NO_JOB = (0, '/')


def error(name, text):
    return dbus.exceptions.DBusException(text, name=name)


def typed(key, value):
    if key in ('CanStop', 'CanFreeze', 'NeedDaemonReload'):
        return dbus.Boolean(value)
    if key in ('TimeoutStartUSec', 'TimeoutStopUSec'):
        return dbus.UInt64(value)
    if key == 'Names':
        return dbus.Array(value, signature='s')
    if key == 'Job':
        return dbus.Struct((dbus.UInt32(value[0]), dbus.ObjectPath(value[1])), signature='uo')
    if key == 'ExecStart':
        lines = []
        if value:
            lines.append(dbus.Struct((value, dbus.Array([value], signature='s'), False,
                                      dbus.UInt64(0), dbus.UInt64(0), dbus.UInt64(0),
                                      dbus.UInt64(0), dbus.UInt32(0), dbus.Int32(0),
                                      dbus.Int32(0)), signature='sasbttttuii'))
        return dbus.Array(lines, signature='(sasbttttuii)')
    return dbus.String(value)


def plain(value):
    if isinstance(value, dbus.Array) and value.signature == '(sasbttttuii)':
        return str(value[0][0]) if value else ''
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.UInt64, dbus.UInt32, dbus.Int32)):
        return int(value)
    if isinstance(value, (dbus.Array, dbus.Struct)):
        return [plain(v) for v in value]
    return str(value)


def unit_path(name):
    escaped = ''.join(c if c.isalnum() else f'_{ord(c):02x}' for c in name)
    return f'{MAIN_OBJ}/unit/{escaped}'


def load(mock, parameters):
    mock.units = {}
    mock.access_denied = False
    mock.refused = ''
    mock.changes = []
    mock.next_job = 1
    mock.AddProperties(MAIN_IFACE, {'Version': dbus.String('252')})
    for name, settings in parameters.get('services', {}).items():
        add_service(mock, name, settings)


def unit_object(mock, name):
    return mockobject.objects[mock.units[name]['path']]


def set_props(mock, name, **changes):
    obj = unit_object(mock, name)
    per_iface = {}
    for key, value in changes.items():
        iface = SERVICE_IFACE if key in SERVICE_KEYS else UNIT_IFACE
        obj.props[iface][key] = typed(key, value)
        per_iface.setdefault(iface, {})[key] = obj.props[iface][key]
    for iface, props in per_iface.items():
        obj.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                       [iface, dbus.Dictionary(props, signature='sv'),
                        dbus.Array([], signature='s')])


def prop(mock, name, key):
    iface = SERVICE_IFACE if key in SERVICE_KEYS else UNIT_IFACE
    return unit_object(mock, name).props[iface][key]


def base_props(name, load_state):
    return {'Id': name, 'Names': [name], 'Description': name, 'LoadState': load_state,
            'ActiveState': 'inactive', 'SubState': 'dead', 'FreezerState': 'running',
            'CanStop': True, 'CanFreeze': False, 'UnitFileState': '',
            'NeedDaemonReload': False, 'Job': NO_JOB}


def add_service(mock, name, settings):
    path = unit_path(name)
    if path in mockobject.objects:
        mock.RemoveObject(path)
    unit_props = base_props(name, 'loaded')
    unit_props.update({'CanFreeze': True, 'UnitFileState': 'disabled'})
    service_props = {'ExecStart': '/usr/bin/true', 'User': '',
                     'TimeoutStartUSec': 90000000, 'TimeoutStopUSec': 90000000}
    simulation = dict(SIMULATION)
    for key, value in settings.items():
        if key in SIMULATION:
            simulation[key] = value
        elif key in SERVICE_KEYS:
            service_props[key] = value
        else:
            unit_props[key] = value
    if unit_props['UnitFileState'].startswith('masked'):
        unit_props['LoadState'] = 'masked'
    mock.AddObject(path, UNIT_IFACE, {}, [])
    obj = mockobject.objects[path]
    obj.props[UNIT_IFACE] = {k: typed(k, v) for k, v in unit_props.items()}
    obj.props[SERVICE_IFACE] = {k: typed(k, v) for k, v in service_props.items()}
    mock.units[name] = dict(simulation, path=path, file_state=unit_props['UnitFileState'],
                            before_mask='disabled', held=[])


def known(mock, name):
    name = str(name)
    if name not in mock.units:
        raise error('org.freedesktop.systemd1.NoSuchUnit', f'Unit {name} not found.')
    return name


def check_access(mock, method, name=''):
    mock.changes.append((time.monotonic(), method, str(name)))
    if mock.access_denied or mock.refused == method:
        raise error('org.freedesktop.DBus.Error.AccessDenied', 'Access denied')


def new_job(mock, name):
    job = (mock.next_job, f'{MAIN_OBJ}/job/{mock.next_job}')
    mock.next_job += 1
    set_props(mock, name, Job=job)
    return job[1]


def later(delay, action, unit=None):
    '''Runs action after delay ms, at once for no delay, or held in the unit until Finish.'''
    if delay < 0 and unit is not None:
        unit['held'].append(action)
        return
    if delay <= 0:
        action()
        return

    def once():
        action()
        return False
    GLib.timeout_add(delay, once)


@dbus.service.method(MAIN_IFACE, in_signature='s', out_signature='o')
def LoadUnit(self, name):
    name = str(name)
    if name in self.units:
        return self.units[name]['path']
    path = unit_path(name)
    if path not in mockobject.objects:
        self.AddObject(path, UNIT_IFACE, {}, [])
        mockobject.objects[path].props[UNIT_IFACE] = {
            k: typed(k, v) for k, v in base_props(name, 'not-found').items()}
    return path


@dbus.service.method(MAIN_IFACE, in_signature='s', out_signature='s')
def GetUnitFileState(self, name):
    name = str(name)
    if name not in self.units:
        raise error('org.freedesktop.DBus.Error.FileNotFound', 'No such file or directory')
    return self.units[name]['file_state']


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='o')
def StartUnit(self, name, _mode):
    check_access(self, 'StartUnit', name)
    name = known(self, name)
    unit = self.units[name]
    if prop(self, name, 'LoadState') == 'masked':
        raise error('org.freedesktop.systemd1.UnitMasked', f'Unit {name} is masked.')
    job = new_job(self, name)
    if prop(self, name, 'ActiveState') in ('active', 'reloading', 'activating'):
        set_props(self, name, Job=NO_JOB)
        return job

    def started():
        if unit['StartFails']:
            set_props(self, name, ActiveState='failed', SubState='failed', Job=NO_JOB)
        else:
            set_props(self, name, ActiveState='active', SubState='running', Job=NO_JOB)

    def activating():
        set_props(self, name, ActiveState='activating', SubState='start')
        later(unit['StartDelay'], started, unit)
    later(unit['QueueDelay'], activating, unit)
    return job


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='o')
def StopUnit(self, name, _mode):
    check_access(self, 'StopUnit', name)
    name = known(self, name)
    if not prop(self, name, 'CanStop'):
        raise error('org.freedesktop.systemd1.OnlyByDependency',
                    f'Operation refused, unit {name} may be requested by dependency only.')
    job = new_job(self, name)
    if prop(self, name, 'ActiveState') in ('inactive', 'failed', 'deactivating'):
        set_props(self, name, Job=NO_JOB)
        return job
    set_props(self, name, ActiveState='deactivating', SubState='stop', FreezerState='running')
    later(self.units[name]['StopDelay'],
          lambda: set_props(self, name, ActiveState='inactive', SubState='dead', Job=NO_JOB),
          self.units[name])
    return job


def freezer_change(mock, method, name, pending, done, reply, fail):
    try:
        check_access(mock, method, name)
        name = known(mock, name)
        if not prop(mock, name, 'CanFreeze'):
            raise error('org.freedesktop.DBus.Error.NotSupported',
                        'Unit does not support freeze/thaw.')
        if prop(mock, name, 'ActiveState') != 'active':
            raise error('org.freedesktop.systemd1.UnitInactive', f'Unit {name} is not active.')
    except dbus.exceptions.DBusException as e:
        fail(e)
        return
    set_props(mock, name, FreezerState=pending)

    def finished():
        set_props(mock, name, FreezerState=done)
        reply()
    later(mock.units[name]['FreezeDelay'], finished, mock.units[name])


@dbus.service.method(MAIN_IFACE, in_signature='s', out_signature='',
                     async_callbacks=('reply', 'fail'))
def FreezeUnit(self, name, reply=None, fail=None):
    freezer_change(self, 'FreezeUnit', name, 'freezing', 'frozen', reply, fail)


@dbus.service.method(MAIN_IFACE, in_signature='s', out_signature='',
                     async_callbacks=('reply', 'fail'))
def ThawUnit(self, name, reply=None, fail=None):
    freezer_change(self, 'ThawUnit', name, 'thawing', 'running', reply, fail)


def file_change(mock, method, files, change):
    for name in files:
        check_access(mock, method, name)
    changes = []
    for name in files:
        name = known(mock, name)
        unit = mock.units[name]
        old = unit['file_state']
        new = change(unit, old)
        if new != old:
            unit['file_state'] = new
            set_props(mock, name, NeedDaemonReload=True)
            changes.append(('symlink', name, new))
    return dbus.Array(changes, signature='(sss)')


def enable(unit, old):
    if old.startswith('masked'):
        raise error('org.freedesktop.systemd1.UnitMasked', 'Unit file is masked.')
    return 'enabled' if old in ('disabled', 'enabled', 'enabled-runtime') else old


def mask(unit, old):
    if not old.startswith('masked'):
        unit['before_mask'] = old
    return 'masked'


@dbus.service.method(MAIN_IFACE, in_signature='asbb', out_signature='ba(sss)')
def EnableUnitFiles(self, files, _runtime, _force):
    return (True, file_change(self, 'EnableUnitFiles', files, enable))


@dbus.service.method(MAIN_IFACE, in_signature='asb', out_signature='a(sss)')
def DisableUnitFiles(self, files, _runtime):
    return file_change(self, 'DisableUnitFiles', files,
                       lambda unit, old: 'disabled' if old.startswith('enabled') else old)


@dbus.service.method(MAIN_IFACE, in_signature='asbb', out_signature='a(sss)')
def MaskUnitFiles(self, files, _runtime, _force):
    return file_change(self, 'MaskUnitFiles', files, mask)


@dbus.service.method(MAIN_IFACE, in_signature='asb', out_signature='a(sss)')
def UnmaskUnitFiles(self, files, _runtime):
    return file_change(self, 'UnmaskUnitFiles', files, lambda unit, old: unit['before_mask']
                       if old.startswith('masked') else old)


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='')
def Reload(self):
    check_access(self, 'Reload')
    for name, unit in self.units.items():
        state = unit['file_state']
        set_props(self, name, UnitFileState=state, NeedDaemonReload=False,
                  LoadState='masked' if state.startswith('masked') else 'loaded')


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def AddService(self, name, settings):
    add_service(self, str(name), json.loads(settings))


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def SetService(self, name, settings):
    name = known(self, name)
    unit = self.units[name]
    changes = {}
    for key, value in json.loads(settings).items():
        if key in SIMULATION:
            unit[key] = value
        else:
            changes[key] = value
    if 'UnitFileState' in changes:
        new = changes['UnitFileState']
        if new.startswith('masked') and not unit['file_state'].startswith('masked'):
            unit['before_mask'] = unit['file_state']
        unit['file_state'] = new
        changes['LoadState'] = 'masked' if new.startswith('masked') else 'loaded'
    set_props(self, name, **changes)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='s')
def GetService(self, name):
    name = known(self, name)
    obj = unit_object(self, name)
    result = {k: plain(v) for iface in (UNIT_IFACE, SERVICE_IFACE)
              for k, v in obj.props[iface].items()}
    result['FileStateOnDisk'] = self.units[name]['file_state']
    return json.dumps(result)


@dbus.service.method(MOCK_IFACE, in_signature='b', out_signature='')
def SetAccessDenied(self, denied):
    self.access_denied = bool(denied)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def Refuse(self, method):
    self.refused = str(method)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def Finish(self, name):
    unit = self.units[known(self, name)]
    # A held start holds its activation again: run until nothing is held.
    while unit['held']:
        held, unit['held'] = unit['held'], []
        for action in held:
            action()


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(dss)')
def GetChanges(self):
    return dbus.Array([(dbus.Double(t), m, u) for t, m, u in self.changes], signature='(dss)')
