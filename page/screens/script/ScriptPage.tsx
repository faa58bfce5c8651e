import { memo, useMemo, useState } from 'react';
import { Navigate, useNavigate } from 'react-router-dom';
import { buildScriptDocument, exportFailureText, readingTimeSeconds } from '../../export';
import { moduleListFromJson, type ModuleList } from '../../model';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  AlertMessage,
  Button,
  Card,
  CardContent,
  clearStorage,
  readStored,
  ScriptFrame,
  storageKeys,
} from '../../shell';
import { moduleImageLine } from './reviewLines';
import { AUDIO_LINE, scriptTexts } from './texts';

/** The reviewed list: the board's stored order, or undefined when there is none to review. */
export function loadFinalOrder(): ModuleList | undefined {
  const list = moduleListFromJson(readStored(storageKeys.finalOrder));
  return list && list.length > 0 ? list : undefined;
}

const SUCCESS_DESCRIPTION =
  'Obrigado por utilizar o Quillory. Esperamos que ele tenha sido uma ferramenta útil no desenvolvimento do seu projeto. Estamos sempre aqui para auxiliá-lo em suas futuras criações. Até breve!';

export interface SuccessDialogProps {
  open: boolean;
  onCancel: () => void;
  onNewScript: () => void;
}

/**
 * Shown once an exported document has landed. Its owner gives it no way to ask to close, so
 * Escape and a press outside the box leave it open; only "Cancelar" closes it.
 */
export function SuccessDialog({ open, onCancel, onNewScript }: SuccessDialogProps) {
  return (
    <AlertDialog open={open}>
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>Seu roteiro foi gerado com sucesso!</AlertDialogTitle>
          <AlertDialogDescription>{SUCCESS_DESCRIPTION}</AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel onClick={onCancel}>Cancelar</AlertDialogCancel>
          <AlertDialogAction onClick={onNewScript}>Criar novo roteiro</AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}

// The reviewed text is long: it is drawn once, not again when the dialog opens or an export fails.
const ReviewCard = memo(function ReviewCard({ list }: { list: ModuleList }) {
  return (
    <Card className="w-2/4 m-auto h-max">
      <CardContent className="p-6">
        {list.map((module, i) => (
          // A long unbroken draft (a pasted address) wraps inside the card, which keeps its width.
          <div key={i} className="mb-5 [overflow-wrap:anywhere]">
            <p className={module.text_color}>{module.sketch}</p>
            <p className={`text-xs ${module.text_color}`}>{moduleImageLine(module)}</p>
          </div>
        ))}
        <p className="text-xs">{AUDIO_LINE}</p>
      </CardContent>
    </Card>
  );
});

function Review({ list }: { list: ModuleList }) {
  const navigate = useNavigate();
  const [dialogOpen, setDialogOpen] = useState(false);
  // Why the last export failed; the script stays on screen and in the storage.
  const [failure, setFailure] = useState<string | null>(null);

  const newScript = () => {
    clearStorage();
    navigate('/');
  };
  const seconds = useMemo(() => readingTimeSeconds(list), [list]);
  const exportScript = () => {
    setFailure(null);
    void buildScriptDocument(list, {
      saved: () => setDialogOpen(true),
      failed: (reason) => setFailure(exportFailureText(reason)),
    });
  };

  return (
    <ScriptFrame
      texts={scriptTexts}
      dialog={<SuccessDialog open={dialogOpen} onCancel={() => setDialogOpen(false)} onNewScript={newScript} />}
    >
      <ReviewCard list={list} />
      <div className="w-2/4 m-auto flex items-center justify-between gap-2">
        <p className="text-sm font-semibold">Tempo de leitura: {seconds} segundos</p>
        <div className="flex gap-4">
          <Button variant="outline" onClick={newScript}>
            Criar novo roteiro
          </Button>
          <Button onClick={exportScript}>Gerar word</Button>
        </div>
      </div>
      {failure && <AlertMessage className="w-2/4 m-auto">{failure}</AlertMessage>}
    </ScriptFrame>
  );
}

/** "/script": the script review. Without a stored order to review it returns to the kind choice. */
export function ScriptPage() {
  const [list] = useState(loadFinalOrder);
  if (!list) return <Navigate to="/" replace />;
  return <Review list={list} />;
}
