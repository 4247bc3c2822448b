// Shown while the studio's code is fetched.
export function StudioLoading() {
  return (
    <div className="studio-loading" role="status">
      <div className="studio-loading__spinner" aria-hidden />
      <span>INITIALIZING TALVEK V ASSURANCE CANVAS...</span>
      <style>{`
        .studio-loading { height: 100%; display: flex; flex-direction: column; align-items: center;
          justify-content: center; gap: 18px; background: #000; color: #7dd3fc;
          font: 600 12px/1 "JetBrains Mono", ui-monospace, monospace; letter-spacing: 0.18em; }
        .studio-loading__spinner { width: 34px; height: 34px; border-radius: 50%;
          border: 2px solid #1e293b; border-top-color: #38bdf8; animation: studio-loading-spin 0.9s linear infinite; }
        @keyframes studio-loading-spin { to { transform: rotate(360deg); } }
      `}</style>
    </div>
  );
}
