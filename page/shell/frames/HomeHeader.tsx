export function HomeHeader() {
  return (
    <header className="p-5 bg-[color:var(--tob-tertiary)]">
      <div className="flex gap-4 text-sm text-white">
        <h1 className="text-[15px] font-semibold">Quillory</h1>
        <p className="text-[15px] font-thin">|</p>
        <p className="text-[12px] opacity-70">Criador de roteiros inteligentes</p>
      </div>
    </header>
  );
}
