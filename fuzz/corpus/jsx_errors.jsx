a@
@const a = <div><span></div>;
const b = <A.B></A.C>;
const c = <div attr=>text</div>;
const d = <input value={} />;
